/*
 * Fills a page about the currently chosen add-on and leads on to the install pop-up. Injection has
 * to come before creation, because filling the page reads the localization resolved there.
 * Creation then wires the button and runs the setup, which hands the add-on's key and version
 * string to the two text methods.
 */
#include "catalogue/addon_more_info_page.h"

#include "catalogue/addon_data.h"
#include "catalogue/catalogue_helpers.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace app {

void AddonMoreInfoPage::Describe(engine::TypeDescription<AddonMoreInfoPage>& d) {
    d.Field("addonIcon", &AddonMoreInfoPage::_addonIcon)
        .Field("addonNameText", &AddonMoreInfoPage::_addonNameText)
        .Field("supportedVersionsText", &AddonMoreInfoPage::_supportedVersionsText)
        .Field("allVersionsText", &AddonMoreInfoPage::_allVersionsText)
        .Field("installButton", &AddonMoreInfoPage::_installButton)
        .Field("continueToInstallPopUpTemplate",
               &AddonMoreInfoPage::_continueToInstallPopUpTemplate);
}

using catalogue_detail::RequireCurrentAddon;

void AddonMoreInfoPage::Inject(engine::Container& container) {
    _diContainer = &container.Resolve<engine::Container>();
    _localization = &container.Resolve<platform::Localization>();
}

void AddonMoreInfoPage::OnCreate() {
    // Wired before the page is filled, so a setup that fails part-way leaves the button already
    // connected.
    Wire(_installButton, "AddonMoreInfoPage.installButton",
         [this] { ShowContinueToInstallPopUp(); });
    ReportEscapes([this] { SetupPage(); });
}

void AddonMoreInfoPage::SetupPage() {
    auto addon = RequireCurrentAddon("AddonMoreInfoPage");
    _addonIcon.Checked().SetSprite(addon->Icon);
    SetLocalizedAddonName(addon->Key);
    SetAddonSupportedVersionsText(addon->Versions);
}

// The table key is the add-on's key with "Name" appended: "Castle" looks up "CastleName".
void AddonMoreInfoPage::SetLocalizedAddonName(const std::string& addonKey) {
    _addonNameText.Checked().SetText(
        Injected(_localization, "AddonMoreInfoPage").Get(kAddonDataTable, addonKey + Name));
}

void AddonMoreInfoPage::SetAddonSupportedVersionsText(const std::string& versions) {
    engine::Text& text = _supportedVersionsText.Checked();
    // The frame is found as the text's parent, so hiding it hides the text too.
    engine::SceneObject* frame = text.Object().Parent();
    if (!frame) {
        throw engine::NullReferenceError(
            "AddonMoreInfoPage.supportedVersionsText needs a frame object as its parent");
    }
    // Frame and label are both set on every call, so exactly one is switched on: "1.20" shows the
    // frame with that text, "" shows the label.
    const bool allVersions = versions.empty();
    frame->SetActive(!allVersions);
    if (!allVersions) text.SetText(versions);
    _allVersionsText.Checked().SetActive(allVersions);
}

void AddonMoreInfoPage::ShowContinueToInstallPopUp() {
    // No guard: every tap adds one more pop-up.
    Injected(_diContainer, "AddonMoreInfoPage")
        .Instantiate(_continueToInstallPopUpTemplate, &Object());
}

}  // namespace app
