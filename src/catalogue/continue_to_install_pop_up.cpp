/*
 * Puts the current add-on's name into the pop-up's question as the component is created, and leads
 * a press of the confirm button on to the pre-install page. Inject has to come before OnCreate,
 * since the question needs the localization.
 */
#include "catalogue/continue_to_install_pop_up.h"

#include "app/page_opener.h"
#include "catalogue/catalogue_helpers.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace app {

void ContinueToInstallPopUp::Describe(engine::TypeDescription<ContinueToInstallPopUp>& d) {
    d.Field("continueToInstallText", &ContinueToInstallPopUp::_continueToInstallText)
        .Field("confirmChoosenAddonButton", &ContinueToInstallPopUp::_confirmChoosenAddonButton);
}

using catalogue_detail::RequireCurrentAddon;

void ContinueToInstallPopUp::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
    _localization = &container.Resolve<platform::Localization>();
}

void ContinueToInstallPopUp::OnCreate() {
    // The button is wired before the text is set, so a text step that fails does not leave the
    // button without its handler.
    Wire(_confirmChoosenAddonButton, "ContinueToInstallPopUp.confirmChoosenAddonButton",
         [this] { OpenPreInstallPage(); });
    ReportEscapes([this] { SetContinueToInstallText(); });
}

void ContinueToInstallPopUp::SetContinueToInstallText() {
    auto addon = RequireCurrentAddon("ContinueToInstallPopUp");
    platform::Localization& localization = Injected(_localization, "ContinueToInstallPopUp");
    // The table and key name the sentence; the add-on supplies the name put into it.
    _continueToInstallText.Checked().SetText(catalogue_detail::MessageWithAddonName(
        localization, AddonMoreInfoPage, DoYouWantInstall, *addon));
}

void ContinueToInstallPopUp::OpenPreInstallPage() {
    catalogue_detail::ConfirmAndOpen(Object(), Injected(_pageOpener, "ContinueToInstallPopUp"),
                                     Page::AddonPreInstaller);
}

}  // namespace app
