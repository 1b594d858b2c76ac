#pragma once

#include "ads/ad_settings.h"
#include "ads/ad_waterfalls.h"

namespace app {

class AdsController;
class AdmobController;
class SecondaryAdsController;

// The network side of the ads controller: creates the network controllers, runs the consent
// step and, when it ends, fills the waterfalls. Without one the waterfalls stay empty and the
// controller answers every full-screen request with NotReady.
class IAdNetworksStartup {
  public:
    virtual ~IAdNetworksStartup() = default;

    // Called once while the serving controller is created, after its waterfalls and its
    // cool-down timer exist. Creates the network controllers (their units load nothing yet)
    // and starts the consent step, which must end, whatever its outcome, in one call of
    // controller.StartLoadingAds() on the main thread.
    virtual void Start(AdsController& controller, const GeneralAdSettings& settings) = 0;

    // From StartLoadingAds: appends each network's units to the waterfalls (AdMob first, the
    // second network after it) and starts both networks loading.
    virtual void FillWaterfalls(AdWaterfalls& waterfalls) = 0;

    // The controller is being destroyed: drop subscriptions such as the app-state notifier.
    virtual void Stop() {}

    // The network controllers, once Start has created them (null for a side without them).
    virtual class AdmobController* AdmobController() { return nullptr; }
    virtual class SecondaryAdsController* SecondaryAdsController() { return nullptr; }
};

}  // namespace app
