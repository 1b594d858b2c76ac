#include "app/return_button.h"

#include "ads/ads_controller.h"
#include "common/injected.h"
#include "engine/errors.h"
#include "engine/ui/controls.h"

namespace app {

void ReturnButton::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void ReturnButton::OnCreate() {
    auto* button = GetComponent<engine::Button>();
    if (!button) throw engine::NullReferenceError("ReturnButton needs a Button on its object");
    button->AddListener([this] { ShowAdThenReturn(); });
}

void ReturnButton::ShowAdThenReturn() {
    AdsController::Instance()->ShowInterAd(nullptr);
    ReturnToPage();
}

void ReturnButton::ReturnToPage() {
    Injected(_pageOpener, "ReturnButton").Return(_pageToReturn);
}

}  // namespace app
