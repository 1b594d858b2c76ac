#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "catalogue/addon_data.h"
#include "engine/container.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/template_ref.h"
#include "engine/tween.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "platform/localization.h"

namespace app {

// Fills the info page from the chosen entry when the page is created.
class AddonInfoLoader : public engine::Component {
  public:
    static constexpr const char* Name = "Name";
    static constexpr const char* Description = "Description";
    static constexpr const char* kNoCurrentAddon = "Текущий мод не сохранился!";

    void Inject(engine::Container& container) override;
    // Runs Load; its error goes to the app-wide handler and the page stays as authored.
    void OnCreate() override;

    // engine::NullReferenceError "Текущий мод не сохранился!" when no entry was chosen.
    void Load();
    void SetLocalizedAddonName(const std::string& addonKey);
    void SetLocalizedAddonDescription(const std::string& addonKey);
    void SetScreenshotsContentHeight(const AddonData& currentAddon);

    static void Describe(engine::TypeDescription<AddonInfoLoader>& d) {
        d.Field("addonIcon", &AddonInfoLoader::_addonIcon)
            .Field("nameText", &AddonInfoLoader::_nameText)
            .Field("decriptionText", &AddonInfoLoader::_decriptionText)
            .Field("screenshotsParent", &AddonInfoLoader::_screenshotsParent)
            .Field("screenshotTemplate", &AddonInfoLoader::_screenshotTemplate);
    }

  private:
    engine::Ref<engine::Image> _addonIcon;
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Text> _decriptionText;
    engine::Ref<engine::RectTransform> _screenshotsParent;
    engine::TemplateRef _screenshotTemplate;
    platform::Localization* _localization = nullptr;
    // The screenshot template's authored height, read from the first view before it is
    // resized; 0 until a view has been made.
    float _templateHeight = 0;
};

// One screenshot view, sized from its image's width.
class Screenshot : public engine::Component {
  public:
    static constexpr float SCREENSHOT_WIDTH = 977.01f;
    static constexpr float SCREENSHOT_HEIGHT = 542.0f;
    static constexpr float SCALE_FACTOR = 1.8026015f;

    void Initialize(std::shared_ptr<engine::Sprite> screenshot);
    void SetScreenshotResolution(float spriteWidth);

    static void Describe(engine::TypeDescription<Screenshot>& d) {
        d.Field("screenshotImage", &Screenshot::_screenshotImage);
    }

  private:
    engine::Ref<engine::Image> _screenshotImage;
};

// Side padding of a horizontal screenshot strip from the width of its visible area.
class ResponsiveScreenshotsLayoutPadding : public engine::Component {
  public:
    void OnCreate() override;
    void OnFirstFrame() override;
    void SetPadding(int padding);

    static void Describe(engine::TypeDescription<ResponsiveScreenshotsLayoutPadding>& d) {
        d.Field("screenshotWidth", &ResponsiveScreenshotsLayoutPadding::_screenshotWidth)
            .Field("screenshotsLayoutGroup",
                   &ResponsiveScreenshotsLayoutPadding::_screenshotsLayoutGroup);
    }

  private:
    float _screenshotWidth = 977.01f;
    engine::Ref<engine::HorizontalLayoutGroup> _screenshotsLayoutGroup;
    engine::Ref<engine::RectTransform> _screenshotsViewZone;
};

// Pages a scrolling view's content by a fixed step: next and previous buttons, and swipes
// longer than a fifteenth of the screen width.
class ScrollViewSwipeController : public engine::Component, public engine::IDragHandler {
  public:
    void OnCreate() override;
    void OnFirstFrame() override;

    void Next();
    void Previous();
    void Move();
    void OnEndDrag(const engine::PointerEvent& event) override;

    int MaxPage() const { return _maxPage; }
    int CurrentPage() const { return _currentPage; }
    glm::vec3 TargetPosition() const { return _targetPosition; }
    float DragThreshold() const { return _dragThreshould; }

    static void Describe(engine::TypeDescription<ScrollViewSwipeController>& d) {
        d.Field("pageStep", &ScrollViewSwipeController::_pageStep)
            .Field("contentRect", &ScrollViewSwipeController::_contentRect)
            .Field("moveTime", &ScrollViewSwipeController::_moveTime)
            .Field("easeType", &ScrollViewSwipeController::_easeType)
            .Field("nextButton", &ScrollViewSwipeController::_nextButton)
            .Field("previousButton", &ScrollViewSwipeController::_previousButton);
    }

  private:
    glm::vec3 _pageStep{0.0f};
    engine::Ref<engine::RectTransform> _contentRect;
    float _moveTime = 0.3f;
    engine::Ease _easeType = engine::kDefaultEase;
    engine::Ref<engine::Button> _nextButton;
    engine::Ref<engine::Button> _previousButton;
    std::int32_t _maxPage = 0;
    std::int32_t _currentPage = 1;
    glm::vec3 _targetPosition{0.0f};
    float _dragThreshould = 0;
};

}  // namespace app
