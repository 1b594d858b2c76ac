/*
 * Fills the page from the current add-on once, at creation, and opens the install pop-up on a tap.
 * SetupPage sets icon, name and versions in turn, so an error in one step leaves the later ones as
 * authored.
 */
#include "catalogue/addon_more_info_page.h"

#include "catalogue/addon_data.h"
#include "catalogue/catalogue_helpers.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/errors.h"

namespace app {

using catalogue_detail::RequireCurrentAddon;

void AddonMoreInfoPage::Inject(engine::Container& container) {
    _diContainer = &container.Resolve<engine::Container>();
    _localization = &container.Resolve<platform::Localization>();
}

void AddonMoreInfoPage::OnCreate() {
    // Wired before SetupPage runs, so the button has its handler even when filling the page fails.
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

void AddonMoreInfoPage::SetLocalizedAddonName(const std::string& addonKey) {
    // The table key is the add-on's key with the suffix attached: "Foo" is looked up as "FooName".
    _addonNameText.Checked().SetText(
        Injected(_localization, "AddonMoreInfoPage").Get(kAddonDataTable, addonKey + Name));
}

void AddonMoreInfoPage::SetAddonSupportedVersionsText(const std::string& versions) {
    engine::Text& text = _supportedVersionsText.Checked();
    // The parent is toggled instead of the text, so whatever else the frame holds disappears with
    // it.
    engine::SceneObject* frame = text.Object().Parent();
    if (!frame) {
        throw engine::NullReferenceError(
            "AddonMoreInfoPage.supportedVersionsText needs a frame object as its parent");
    }
    // Exactly one of the two is active afterwards: "1.20" shows the frame with that text, an empty
    // string shows the all-versions label.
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
