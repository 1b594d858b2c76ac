#pragma once

#include <string>

#include "ads/admob/admob_full_screen_ad.h"

namespace app {

// The AdMob interstitial unit.
class InterAd final : public AdmobFullScreenAd<IInterAd> {
  public:
    InterAd(std::string adId, AdmobController& admobController);
};

}  // namespace app
