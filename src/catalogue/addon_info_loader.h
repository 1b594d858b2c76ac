#pragma once

#include <memory>
#include <string>

#include "catalogue/addon_data.h"
#include "engine/describe.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/template_ref.h"
#include "engine/ui/ui_fwd.h"
#include "platform/files/file_system.h"
#include "platform/localization.h"
#include "platform/paths.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

class InstalledAddonIndex;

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

    static void Describe(engine::TypeDescription<AddonInfoLoader>& d);

  private:
    engine::Ref<engine::Image> _addonIcon;
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Text> _decriptionText;
    engine::Ref<engine::RectTransform> _screenshotsParent;
    engine::TemplateRef _screenshotTemplate;
    platform::Localization* _localization = nullptr;
    // Optional: shown beside the name when the add-on's file is installed; it says so, or
    // that an update is available (in `updateColor`).
    engine::Ref<engine::SceneObject> _installedNote;
    std::string _updateNoteKey = "UpdateAvailableState";
    engine::Color _updateColor{0.949f, 0.702f, 0.239f, 1.0f};
    const platform::Paths* _paths = nullptr;
    const platform::FileSystem* _fileSystem = nullptr;
    InstalledAddonIndex* _index = nullptr;
    // The screenshot template's authored height, read from the first view before it is
    // resized; 0 until a view has been made.
    float _templateHeight = 0;
};

}  // namespace app
