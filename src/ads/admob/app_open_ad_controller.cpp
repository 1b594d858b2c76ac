/*
 * Configures the shared full-screen unit for app-open ads and answers whether one can still come.
 */
#include "ads/admob/app_open_ad_controller.h"

#include <utility>

namespace app {

AppOpenAdController::AppOpenAdController(std::string adId, AdmobController& admobController)
    : AdmobFullScreenAd(platform::FullScreenAdKind::AppOpen,
                        "Admob app open ad LoadAdError message is ", std::move(adId),
                        admobController) {}

// True also while loading or awaiting a retry, with no ad held.
bool AppOpenAdController::MayStillLoad() const {
    return IsLoaded() || (!AdId().empty() && !IsRecieveNoFill());
}

}  // namespace app
