/*
 * Shows the chosen entry's name in a question and moves on to the info page when it is confirmed.
 * OnCreate wires the button and sets the text, using the services that Inject has stored.
 */
#include "catalogue/choosen_addon_pop_up_view.h"

#include "catalogue/catalogue_helpers.h"
#include "common/injected.h"
#include "common/wiring.h"

namespace app {

void ChoosenAddonPopUpView::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
    _localization = &container.Resolve<platform::Localization>();
}

void ChoosenAddonPopUpView::OnCreate() {
    // Wired before the text is set, so a failure in the text still leaves the button connected.
    Wire(_confirmChoosenAddonButton, "ChoosenAddonPopUpView.confirmChoosenAddonButton",
         [this] { OpenAddonMoreInfoPage(); });
    catalogue_detail::ReportEscapes([this] { SetChoosenAddonText(); });
}

void ChoosenAddonPopUpView::SetChoosenAddonText() {
    auto addon = catalogue_detail::RequireCurrentAddon("ChoosenAddonPopUpView");
    platform::Localization& localization = Injected(_localization, "ChoosenAddonPopUpView");
    _choosenAddonText.Checked().SetText(catalogue_detail::MessageWithAddonName(
        localization, ChoosenAddonPopUp, ChoosenAddon, *addon));
}

void ChoosenAddonPopUpView::OpenAddonMoreInfoPage() {
    // ConfirmAndOpen destroys this object on its way out, so no further work on the view belongs
    // after it.
    catalogue_detail::ConfirmAndOpen(Object(), Injected(_pageOpener, "ChoosenAddonPopUpView"),
                                     Page::AddonInfo);
}

}  // namespace app
