/*
 * Supplies the interstitial kind and log prefix to the shared base, which does the loading,
 * showing and retrying.
 */
#include "ads/admob/inter_ad.h"

#include <utility>

namespace app {

InterAd::InterAd(std::string adId, AdmobController& admobController)
    : AdmobFullScreenAd(platform::FullScreenAdKind::Interstitial,
                        "Admob inter ad LoadAdError message is ", std::move(adId),
                        admobController) {}

}  // namespace app
