/*
 * Moves the user between the start-up, menu, policy, no-connection and settings pages. Each
 * component takes the page opener from the container in Inject and ties its step to a button,
 * except the loading page, which starts a routine on creation, and the back-key handler, which
 * polls the keyboard every frame. The components share no state with one another beyond what the
 * page opener holds, so Inject has to run before a step is taken.
 */
#include "app/start_pages.h"

#include "ads/ads_controller.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/engine.h"
#include "engine/ui/input.h"

namespace app {

// ---- StartLoadingPage ----

void StartLoadingPage::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void StartLoadingPage::OnCreate() {
    StartLoadingRoutine().Forget();
}

engine::Task<void> StartLoadingPage::StartLoadingRoutine() {
    AdsController::Instance()->HideBanner();
    // The page can be gone by the time this wait ends, so members are touched again only after the
    // IsLive check.
    co_await engine::Delay(0.5);
    // Left before the bar started: there is nothing to run it on.
    if (!IsLive()) co_return;
    // The routine does not wait for the bar: it ends here, and the menu is opened later from the
    // callback.
    _loadingBar.Checked().StartLoading([this] { OpenStartMenuPage(); }).Forget();
}

void StartLoadingPage::OpenStartMenuPage() {
    // Uses the connection-checked call, as NoConnectionPage does for its way back to this page;
    // the menu's own step to the add-ons page uses plain Open.
    Injected(_pageOpener, "StartLoadingPage").OpenIfHasConnection(Page::StartMenu);
}

// ---- StartMenuPage ----

void StartMenuPage::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void StartMenuPage::OnCreate() {
    AdsController::Instance()->HideBanner();
    Wire(_openAddonsButton, "StartMenuPage.openAddonsButton", [this] { OpenAddonsPage(); });
}

void StartMenuPage::OpenAddonsPage() {
    // No result of the request is examined, so the page opens whether or not an ad appeared.
    AdsController::Instance()->ShowInterAd(nullptr);
    Injected(_pageOpener, "StartMenuPage").Open(Page::Addons);
    // Runs last: if Open throws, the banner stays hidden, as OnCreate left it.
    AdsController::Instance()->ShowBanner();
}

// ---- PoliticsPage ----

void PoliticsPage::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void PoliticsPage::OnCreate() {
    Wire(_policyAcceptButton, "PoliticsPage.policyAcceptButton", [this] { OpenStartMenuPage(); });
}

void PoliticsPage::OpenStartMenuPage() {
    Injected(_pageOpener, "PoliticsPage").Return(Page::StartMenu);
}

// ---- NoConnectionPage ----

void NoConnectionPage::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void NoConnectionPage::OnCreate() {
    Wire(_reloadButton, "NoConnectionPage.reloadButton", [this] { OpenStartLoading(); });
}

void NoConnectionPage::OpenStartLoading() {
    Injected(_pageOpener, "NoConnectionPage").OpenIfHasConnection(Page::StartLoading);
}

// ---- SettingsPage ----

void SettingsPage::Inject(engine::Container& container) {
    // Kept for ShowSelectLanguagePopUp, which creates its pop-up through the container and not
    // with plain engine::Instantiate.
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

void SettingsPage::ReturnToPreviousPage() {
    Injected(_pageOpener, "SettingsPage").ReturnToLastPageFromSettings();
}

// ---- ReturnButton ----

void ReturnButton::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void ReturnButton::OnCreate() {
    // The button is looked up on the same object and is not an authored field, so a missing one
    // stops creation with an error at once.
    auto* button = GetComponent<engine::Button>();
    if (!button) throw engine::NullReferenceError("ReturnButton needs a Button on its object");
    button->AddListener([this] { ShowAdThenReturn(); });
}

void ReturnButton::ShowAdThenReturn() {
    AdsController::Instance()->ShowInterAd(nullptr);
    ReturnToPage();
}

void ReturnButton::ReturnToPage() {
    // The target comes from the authored pageToReturn; if that was left out, Page::Null is passed
    // on as it is.
    Injected(_pageOpener, "ReturnButton").Return(_pageToReturn);
}

// ---- AndroidBackButtonHandler ----

void AndroidBackButtonHandler::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void AndroidBackButtonHandler::OnFrame() {
    // Called every frame and left at once unless the key went down, so the ad request and the
    // backward step belong to a press, not to a frame.
    if (!engine::Input::Current().GetKeyDown(engine::Key::Escape)) return;
    // On every press, also where the navigator then does nothing or is locked.
    AdsController::Instance()->ShowInterAd(nullptr);
    Injected(_pageOpener, "AndroidBackButtonHandler").AndroidBackButtonHandler();
}

}  // namespace app
