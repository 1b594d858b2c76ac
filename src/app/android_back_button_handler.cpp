#include "app/android_back_button_handler.h"

#include "ads/ads_controller.h"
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
    // On every press, also where the navigator then does nothing or is locked.
    AdsController::Instance()->ShowInterAd(nullptr);
    Injected(_pageOpener, "AndroidBackButtonHandler").AndroidBackButtonHandler();
}

}  // namespace app
