#include "app/start_menu_page.h"

#include "ads/ads_controller.h"
#include "app/page_opener.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"

namespace app {

void StartMenuPage::Describe(engine::TypeDescription<StartMenuPage>& d) {
    d.Field("openAddonsButton", &StartMenuPage::_openAddonsButton);
}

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
