/*
 * Requests an interstitial on a press and goes back to the authored page straight after the
 * request.
 */
#include "app/return_button.h"

#include "ads/ads_controller.h"
#include "common/injected.h"
#include "common/wiring.h"

namespace app {

void ReturnButton::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void ReturnButton::OnCreate() {
    ButtonOf(*this, "ReturnButton").AddListener([this] { ShowAdThenReturn(); });
}

void ReturnButton::ShowAdThenReturn() {
    // The return does not wait for the ad or depend on its outcome, so navigation works without
    // one.
    AdsController::Instance()->ShowInterAd(nullptr);
    ReturnToPage();
}

void ReturnButton::ReturnToPage() {
    Injected(_pageOpener, "ReturnButton").Return(_pageToReturn);
}

}  // namespace app
