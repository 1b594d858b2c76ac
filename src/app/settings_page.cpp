#include "app/settings_page.h"

#include "app/page_opener.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"

namespace app {

void SettingsPage::Describe(engine::TypeDescription<SettingsPage>& d) {
    d.Field("selectLanguageButton", &SettingsPage::_selectLanguageButton)
        .Field("selectLanguagePopUpTemplate", &SettingsPage::_selectLanguagePopUpTemplate)
        .Field("returnButton", &SettingsPage::_returnButton);
}

void SettingsPage::Inject(engine::Container& container) {
    _diContainer = &container.Resolve<engine::Container>();
    _pageOpener = &container.Resolve<PageOpener>();
}

void SettingsPage::OnCreate() {
    Wire(_selectLanguageButton, "SettingsPage.selectLanguageButton",
         [this] { ShowSelectLanguagePopUp(); });
    Wire(_returnButton, "SettingsPage.returnButton", [this] { ReturnToPreviousPage(); });
}

void SettingsPage::ShowSelectLanguagePopUp() {
    // No guard: each press adds one more pop-up.
    Injected(_diContainer, "SettingsPage").Instantiate(_selectLanguagePopUpTemplate, &Object());
}

// The origin is kept in PageOpener because this page is destroyed on leaving and built anew when
// the user comes back from Politics.
void SettingsPage::ReturnToPreviousPage() {
    Injected(_pageOpener, "SettingsPage").ReturnToLastPageFromSettings();
}

}  // namespace app
