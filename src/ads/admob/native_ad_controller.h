#pragma once

#include <string>

#include "ads/admob/request_retry_delayer.h"

namespace app {

class AdmobController;

// The AdMob native unit. For now it holds its id and its delayer and requests nothing: the
// queue of loaded ads, the waiting views and their pairing come with the native ad views.
class NativeAdController {
  public:
    NativeAdController(std::string adId, AdmobController& admobController);

    // First called by AdmobController::LoadAd, last of the five units.
    void LoadAd();

    const std::string& AdId() const { return _adId; }
    int LoadCalls() const { return _loadCalls; }

  private:
    RequestRetryDelayer _retryDelayer{3};
    std::string _adId;
    AdmobController& _admobController;
    int _loadCalls = 0;
};

}  // namespace app
