#include "catalogue/choosen_addon_pop_up_view.h"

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

void ChoosenAddonPopUpView::Describe(engine::TypeDescription<ChoosenAddonPopUpView>& d) {
    d.Field("choosenAddonText", &ChoosenAddonPopUpView::_choosenAddonText)
        .Field("confirmChoosenAddonButton", &ChoosenAddonPopUpView::_confirmChoosenAddonButton);
}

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
