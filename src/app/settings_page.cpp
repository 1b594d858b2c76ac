/*
 * Connects the two buttons of the settings page: one creates the language pop-up, the other asks
 * the navigator to go back.
 */
#include "app/settings_page.h"

#include "common/injected.h"
#include "common/wiring.h"

namespace app {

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
