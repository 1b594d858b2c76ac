#include "catalogue/pre_install_page.h"

#include "app/page_opener.h"
#include "catalogue/addon_data.h"
#include "catalogue/catalogue_helpers.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace app {

void PreInstallPage::Describe(engine::TypeDescription<PreInstallPage>& d) {
    d.Field("addonIcon", &PreInstallPage::_addonIcon)
        .Field("addonNameTexts", &PreInstallPage::_addonNameTexts)
        .Field("installButton", &PreInstallPage::_installButton);
}

using catalogue_detail::RequireCurrentAddon;

void PreInstallPage::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
    _localization = &container.Resolve<platform::Localization>();
}

void PreInstallPage::OnCreate() {
    // Wired before the page is filled, so an error in SetupPage cannot leave the button
    // unconnected.
    Wire(_installButton, "PreInstallPage.installButton", [this] { OpenInstallPage(); });
    ReportEscapes([this] { SetupPage(); });
}

void PreInstallPage::SetupPage() {
    auto addon = RequireCurrentAddon("PreInstallPage");
    _addonIcon.Checked().SetSprite(addon->Icon);
    SetLocalizedAddonName(addon->Key);
}

void PreInstallPage::SetLocalizedAddonName(const std::string& addonKey) {
    platform::Localization& localization = Injected(_localization, "PreInstallPage");
    for (const auto& label : _addonNameTexts) {
        // A key of "castle" is looked up as "castleName".
        label.Checked().SetText(localization.Get(kAddonDataTable, addonKey + Name));
    }
}

void PreInstallPage::OpenInstallPage() {
    // No ad on this step.
    Injected(_pageOpener, "PreInstallPage").Open(Page::AddonInstaller);
}

}  // namespace app
