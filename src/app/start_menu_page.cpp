/*
 * Hides the banner when the start menu page is created and, on a press of its add-ons button,
 * requests an interstitial, opens the add-ons page and shows the banner again.
 */
#include "app/start_menu_page.h"

#include "ads/ads_controller.h"
#include "common/injected.h"
#include "common/wiring.h"

namespace app {

void StartMenuPage::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void StartMenuPage::OnCreate() {
    AdsController::Instance()->HideBanner();
    Wire(_openAddonsButton, "StartMenuPage.openAddonsButton", [this] { OpenAddonsPage(); });
}

void StartMenuPage::OpenAddonsPage() {
    AdsController::Instance()->ShowInterAd(nullptr);
    Injected(_pageOpener, "StartMenuPage").Open(Page::Addons);
    AdsController::Instance()->ShowBanner();
}

}  // namespace app
