/*
 * Carries the user from an add-on's details, through a confirmation pop-up, to the last page
 * before the installer. Each component takes its services in Inject, which has to run before
 * OnCreate because filling the views uses them. OnCreate wires the button first and then fills the
 * views inside ReportEscapes, so the wiring is already done if filling throws. No step hands the
 * add-on to the next: each asks RequireCurrentAddon again.
 */
#include "catalogue/install_pages.h"

#include "ads/ads_controller.h"
#include "catalogue/addon_data.h"
#include "catalogue/catalogue_helpers.h"
#include "engine/errors.h"

namespace app {

using catalogue_detail::ReportEscapes;
using catalogue_detail::RequireCurrentAddon;
using catalogue_detail::Wire;

// ---- AddonMoreInfoPage ----

void AddonMoreInfoPage::Inject(engine::Container& container) {
    _diContainer = &container.Resolve<engine::Container>();
    _localization = &container.Resolve<platform::Localization>();
}

void AddonMoreInfoPage::OnCreate() {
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
    // The localization key is the add-on key with the suffix appended: "sword" is looked up as
    // "swordName".
    _addonNameText.Checked().SetText(
        Injected(_localization, "AddonMoreInfoPage").Get(kAddonDataTable, addonKey + Name));
}

void AddonMoreInfoPage::SetAddonSupportedVersionsText(const std::string& versions) {
    engine::Text& text = _supportedVersionsText.Checked();
    // The frame is whatever object holds the text, so moving the text in the authored hierarchy
    // changes what gets hidden here. The check comes before any change, so a missing parent leaves
    // both labels as they were.
    engine::SceneObject* frame = text.Object().Parent();
    if (!frame) {
        throw engine::NullReferenceError(
            "AddonMoreInfoPage.supportedVersionsText needs a frame object as its parent");
    }
    // One of the two is on at a time: "1.20" shows the frame with that text, while "" hides it and
    // turns on the other label, leaving the old text in the hidden frame.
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

// ---- ContinueToInstallPopUp ----

void ContinueToInstallPopUp::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
    _localization = &container.Resolve<platform::Localization>();
}

void ContinueToInstallPopUp::OnCreate() {
    Wire(_confirmChoosenAddonButton, "ContinueToInstallPopUp.confirmChoosenAddonButton",
         [this] { OpenPreInstallPage(); });
    ReportEscapes([this] { SetContinueToInstallText(); });
}

void ContinueToInstallPopUp::SetContinueToInstallText() {
    auto addon = RequireCurrentAddon("ContinueToInstallPopUp");
    platform::Localization& localization = Injected(_localization, "ContinueToInstallPopUp");
    // Inside this class AddonMoreInfoPage is the string constant, which hides the page class of
    // the same name, so a string is passed here and not a type.
    _continueToInstallText.Checked().SetText(catalogue_detail::MessageWithAddonName(
        localization, AddonMoreInfoPage, DoYouWantInstall, *addon));
}

void ContinueToInstallPopUp::OpenPreInstallPage() {
    catalogue_detail::ConfirmAndOpen(Object(), Injected(_pageOpener, "ContinueToInstallPopUp"),
                                     Page::AddonPreInstaller);
}

// ---- PreInstallPage ----

void PreInstallPage::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
    _localization = &container.Resolve<platform::Localization>();
}

void PreInstallPage::OnCreate() {
    Wire(_installButton, "PreInstallPage.installButton", [this] { OpenInstallPage(); });
    ReportEscapes([this] { SetupPage(); });
}

void PreInstallPage::SetupPage() {
    auto addon = RequireCurrentAddon("PreInstallPage");
    _addonIcon.Checked().SetSprite(addon->Icon);
    SetLocalizedAddonName(addon->Key);
}

void PreInstallPage::SetLocalizedAddonName(const std::string& addonKey) {
    // Fetched once ahead of the loop, so the service is checked even when the label list is empty.
    platform::Localization& localization = Injected(_localization, "PreInstallPage");
    for (const auto& label : _addonNameTexts) {
        label.Checked().SetText(localization.Get(kAddonDataTable, addonKey + Name));
    }
}

void PreInstallPage::OpenInstallPage() {
    // No ad on this step.
    Injected(_pageOpener, "PreInstallPage").Open(Page::AddonInstaller);
}

}  // namespace app
