#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/page_opener.h"
#include "catalogue/addon_data.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/template_ref.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "platform/localization.h"

namespace app {

// Decides after which rows of the list a native ad view goes, and creates it.
class NativeAdSpawnerOnAddonsList : public engine::Component {
  public:
    static constexpr std::int32_t AD_INTERVAL = 3;

    // Appends 1, 4, 7, ... up to `addonsCount`; the list is filled once per page.
    void SetAdPositionsInList(int addonsCount);
    // Called after each row with its 1-based number; places an ad view after ad positions.
    void AddAdToList(int addonsLoaded);

    const std::vector<std::int32_t>& AdPositionsInList() const { return _adPositionsInList; }

    static void Describe(engine::TypeDescription<NativeAdSpawnerOnAddonsList>& d) {
        d.Field("nativeAdTemplate", &NativeAdSpawnerOnAddonsList::_nativeAdTemplate);
    }

  private:
    engine::TemplateRef _nativeAdTemplate;
    std::vector<std::int32_t> _adPositionsInList;
    // The same positions, for a lookup per row that does not grow with the list.
    std::unordered_set<std::int32_t> _adPositions;
};

// One row of the list: icon, localised name and the tap target.
class AddonDataView : public engine::Component {
  public:
    void Inject(engine::Container& container) override;

    void Initalize(std::shared_ptr<const AddonData> addonData, std::function<void()> onClick);
    void SetLocalizedAddonName(const std::string& addonKey);

    static void Describe(engine::TypeDescription<AddonDataView>& d) {
        d.Field("addonIcon", &AddonDataView::_addonIcon)
            .Field("addonNameText", &AddonDataView::_addonNameText)
            .Field("openAddonInfoButton", &AddonDataView::_openAddonInfoButton);
    }

  private:
    engine::Ref<engine::Image> _addonIcon;
    engine::Ref<engine::Text> _addonNameText;
    engine::Ref<engine::Button> _openAddonInfoButton;
    platform::Localization* _localization = nullptr;
};

// Builds the rows from the catalogue on its first frame and opens the confirmation pop-up.
class AddonListLoader : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OnFirstFrame() override;

    void Load();
    void ShowChoosenAddonPopUp();

    // The pop-up created last, while it lives.
    engine::SceneObject* InstantiatedPopUp() const { return _instantiatedPopUp.Get(); }
    // For composition in code (benchmarks, tests): the catalogue to build from.
    void SetAddonsData(std::shared_ptr<AddonDataList> addonsData) {
        _addonsData = std::move(addonsData);
    }

    static void Describe(engine::TypeDescription<AddonListLoader>& d) {
        d.Field("addonViewTemplate", &AddonListLoader::_addonViewTemplate)
            .Field("addonsData", &AddonListLoader::_addonsData)
            .Field("choosenAddonPopUp", &AddonListLoader::_choosenAddonPopUp)
            .Field("popUpParent", &AddonListLoader::_popUpParent);
    }

  private:
    engine::TemplateRef _addonViewTemplate;
    std::shared_ptr<AddonDataList> _addonsData;
    engine::TemplateRef _choosenAddonPopUp;
    engine::Ref<engine::SceneObject> _popUpParent;

    engine::Container* _diContainer = nullptr;
    engine::Ref<NativeAdSpawnerOnAddonsList> _nativeSpawner;
    engine::Ref<engine::SceneObject> _instantiatedPopUp;
};

// "Do you want to open <name>?": confirming asks for ads and opens the info page.
class ChoosenAddonPopUpView : public engine::Component {
  public:
    static constexpr const char* Name = "Name";
    static constexpr const char* AddonDataTable = "AddonDataTable";
    static constexpr const char* ChoosenAddonPopUp = "ChoosenAddonPopUp";
    static constexpr const char* ChoosenAddon = "ChoosenAddon";

    void Inject(engine::Container& container) override;
    void OnCreate() override;

    void SetChoosenAddonText();
    void OpenAddonMoreInfoPage();

    static void Describe(engine::TypeDescription<ChoosenAddonPopUpView>& d) {
        d.Field("choosenAddonText", &ChoosenAddonPopUpView::_choosenAddonText)
            .Field("confirmChoosenAddonButton", &ChoosenAddonPopUpView::_confirmChoosenAddonButton);
    }

  private:
    engine::Ref<engine::Text> _choosenAddonText;
    engine::Ref<engine::Button> _confirmChoosenAddonButton;
    PageOpener* _pageOpener = nullptr;
    platform::Localization* _localization = nullptr;
};

}  // namespace app
