#include "app/start_loading_page.h"

#include "ads/ads_controller.h"
#include "app/loading_bar.h"
#include "app/page_opener.h"
#include "common/injected.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/type_registry.h"

namespace app {

void StartLoadingPage::Describe(engine::TypeDescription<StartLoadingPage>& d) {
    d.Field("loadingBar", &StartLoadingPage::_loadingBar);
}

void StartLoadingPage::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void StartLoadingPage::OnCreate() {
    // OnCreate cannot wait, so the routine runs detached and must check for itself that the page
    // outlived the delay.
    StartLoadingRoutine().Forget();
}

engine::Task<void> StartLoadingPage::StartLoadingRoutine() {
    AdsController::Instance()->HideBanner();
    co_await engine::Delay(0.5);
    // Left before the bar started: there is nothing to run it on.
    if (!IsLive()) co_return;
    _loadingBar.Checked().StartLoading([this] { OpenStartMenuPage(); }).Forget();
}

void StartLoadingPage::OpenStartMenuPage() {
    Injected(_pageOpener, "StartLoadingPage").OpenIfHasConnection(Page::StartMenu);
}

}  // namespace app
