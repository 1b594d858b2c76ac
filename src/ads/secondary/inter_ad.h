#pragma once

#include "ads/secondary/secondary_full_screen_ad.h"

namespace app::SecondaryAds {

// The second network's interstitial; a failed show reports Error.
class InterAd final : public SecondaryFullScreenAd<IInterAd> {
  public:
    static constexpr const char* PlacementId = "Interstitial_Android";
    explicit InterAd(platform::SecondaryAdSdk& sdk);
};

}  // namespace app::SecondaryAds
