#include "app/return_button.h"

#include "ads/ads_controller.h"
#include "app/page_opener.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/type_registry.h"

namespace app {

void ReturnButton::Describe(engine::TypeDescription<ReturnButton>& d) {
    d.Field("pageToReturn", &ReturnButton::_pageToReturn);
}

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
