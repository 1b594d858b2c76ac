#include "ads/admob/native_ad_controller.h"

#include <utility>

namespace app {

NativeAdController::NativeAdController(std::string adId, AdmobController& admobController)
    : _adId(std::move(adId)), _admobController(admobController) {}

void NativeAdController::LoadAd() {
    ++_loadCalls;
}

}  // namespace app
