#pragma once

#include "ads/secondary/secondary_full_screen_ad.h"

namespace app::SecondaryAds {

// The second network's rewarded unit; a failed show reports NotReady.
class RewardAd final : public SecondaryFullScreenAd<IRewardAd> {
  public:
    static constexpr const char* PlacementId = "Rewarded_Android";
    explicit RewardAd(platform::SecondaryAdSdk& sdk);
};

}  // namespace app::SecondaryAds
