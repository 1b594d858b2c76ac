#include "ads/admob/native_ad_controller.h"

#include <utility>

#include "ads/admob/admob_controller.h"

namespace app {

NativeAdController::NativeAdController(std::string adId, AdmobController& admobController)
    : _adId(std::move(adId)), _admobController(admobController) {}

void NativeAdController::LoadAd() {
    ++_loadCalls;
    // The same guards as every AdMob unit; the request itself comes with the native ad views.
    if (_adId.empty() || !_admobController.IsInitialized()) return;
}

}  // namespace app
