#include "app/android_back_button_handler.h"

#include "ads/ads_controller.h"
#include "app/back_key_closes_pop_up.h"
#include "app/page_opener.h"
#include "common/injected.h"
#include "engine/container.h"
#include "engine/ui/input.h"

namespace app {

void AndroidBackButtonHandler::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void AndroidBackButtonHandler::OnFrame() {
    if (!engine::Input::Current().GetKeyDown(engine::Key::Escape)) return;
    PageOpener& opener = Injected(_pageOpener, "AndroidBackButtonHandler");
    // A pop-up that closes on the back key takes it first, as its close button would.
    if (auto* page = opener.CurrentPageObject(); page && BackKeyClosesPopUp::CloseNewestIn(*page)) {
        return;
    }
    // On every press, also where the navigator then does nothing or is locked.
    AdsController::Instance()->ShowInterAd(nullptr);
    opener.AndroidBackButtonHandler();
}

}  // namespace app
