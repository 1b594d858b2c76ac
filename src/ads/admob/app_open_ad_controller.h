#pragma once

#include <string>

#include "ads/admob/admob_full_screen_ad.h"

namespace app {

// The AdMob app-open unit; behaves as the interstitial, closed and failed events included.
class AppOpenAdController final : public AdmobFullScreenAd<IAppOpenAd> {
  public:
    AppOpenAdController(std::string adId, AdmobController& admobController);

    // No unit id or a no fill stops it for the run; a failed load is retried, so it may.
    bool MayStillLoad() const override;
};

}  // namespace app
