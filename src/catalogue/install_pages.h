#pragma once

#include <string>
#include <vector>

#include "app/page_opener.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/template_ref.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "platform/localization.h"

namespace app {

// The chosen entry's icon, name and supported versions, and the install button that brings
// up the continue-to-install pop-up.
class AddonMoreInfoPage : public engine::Component {
  public:
    static constexpr const char* Name = "Name";

    void Inject(engine::Container& container) override;
    void OnCreate() override;

    void SetupPage();
    void SetLocalizedAddonName(const std::string& addonKey);
    // Empty: the all-versions label instead of the versions frame.
    void SetAddonSupportedVersionsText(const std::string& versions);
    // One more pop-up per call, as the last child of the page.
    void ShowContinueToInstallPopUp();

    static void Describe(engine::TypeDescription<AddonMoreInfoPage>& d) {
        d.Field("addonIcon", &AddonMoreInfoPage::_addonIcon)
            .Field("addonNameText", &AddonMoreInfoPage::_addonNameText)
            .Field("supportedVersionsText", &AddonMoreInfoPage::_supportedVersionsText)
            .Field("allVersionsText", &AddonMoreInfoPage::_allVersionsText)
            .Field("installButton", &AddonMoreInfoPage::_installButton)
            .Field("continueToInstallPopUpTemplate",
                   &AddonMoreInfoPage::_continueToInstallPopUpTemplate);
    }

  private:
    engine::Ref<engine::Image> _addonIcon;
    engine::Ref<engine::Text> _addonNameText;
    engine::Ref<engine::Text> _supportedVersionsText;
    engine::Ref<engine::SceneObject> _allVersionsText;
    engine::Ref<engine::Button> _installButton;
    engine::TemplateRef _continueToInstallPopUpTemplate;
    engine::Container* _diContainer = nullptr;
    platform::Localization* _localization = nullptr;
};

// "Do you want to install <name>?": confirming asks for ads and opens the pre-install page.
class ContinueToInstallPopUp : public engine::Component {
  public:
    static constexpr const char* Name = "Name";
    static constexpr const char* AddonDataTable = "AddonDataTable";
    static constexpr const char* AddonMoreInfoPage = "AddonMoreInfoPage";
    static constexpr const char* DoYouWantInstall = "DoYouWantInstall";

    void Inject(engine::Container& container) override;
    void OnCreate() override;

    void SetContinueToInstallText();
    void OpenPreInstallPage();

    static void Describe(engine::TypeDescription<ContinueToInstallPopUp>& d) {
        d.Field("continueToInstallText", &ContinueToInstallPopUp::_continueToInstallText)
            .Field("confirmChoosenAddonButton",
                   &ContinueToInstallPopUp::_confirmChoosenAddonButton);
    }

  private:
    engine::Ref<engine::Text> _continueToInstallText;
    engine::Ref<engine::Button> _confirmChoosenAddonButton;
    PageOpener* _pageOpener = nullptr;
    platform::Localization* _localization = nullptr;
};

// The last look at the entry before the install: its icon, its name in every authored label.
class PreInstallPage : public engine::Component {
  public:
    static constexpr const char* Name = "Name";

    void Inject(engine::Container& container) override;
    void OnCreate() override;

    void SetupPage();
    void SetLocalizedAddonName(const std::string& addonKey);
    void OpenInstallPage();

    static void Describe(engine::TypeDescription<PreInstallPage>& d) {
        d.Field("addonIcon", &PreInstallPage::_addonIcon)
            .Field("addonNameTexts", &PreInstallPage::_addonNameTexts)
            .Field("installButton", &PreInstallPage::_installButton);
    }

  private:
    engine::Ref<engine::Image> _addonIcon;
    std::vector<engine::Ref<engine::Text>> _addonNameTexts;
    engine::Ref<engine::Button> _installButton;
    PageOpener* _pageOpener = nullptr;
    platform::Localization* _localization = nullptr;
};

}  // namespace app
