/*
 * Supplies the shared full-screen logic with the rewarded placement, log prefixes and its own
 * failure result.
 */
#include "ads/secondary/reward_ad.h"

namespace app::SecondaryAds {

RewardAd::RewardAd(platform::SecondaryAdSdk& sdk)
    : SecondaryFullScreenAd({PlacementId, "reward ad failed to load: ", "reward ad failed to show ",
                             AdsResult::NotReady},
                            sdk) {}

}  // namespace app::SecondaryAds
