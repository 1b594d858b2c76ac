/*
 * Supplies the shared full-screen logic with the interstitial's placement, log prefixes and
 * failure result.
 */
#include "ads/secondary/inter_ad.h"

namespace app::SecondaryAds {

InterAd::InterAd(platform::SecondaryAdSdk& sdk)
    : SecondaryFullScreenAd(
          {PlacementId, "inter ad failed to load: ", "inter ad failed to show ", AdsResult::Error},
          sdk) {}

}  // namespace app::SecondaryAds
