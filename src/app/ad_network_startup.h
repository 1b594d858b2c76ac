#pragma once

#include <cstdint>
#include <memory>

#include "ads/ad_networks_startup.h"
#include "ads/admob/admob_controller.h"
#include "ads/secondary/secondary_ads_controller.h"
#include "engine/scene.h"
#include "platform/ads/consent_information.h"
#include "platform/ads/primary_ad_sdk.h"
#include "platform/ads/secondary_ad_sdk.h"
#include "platform/analytics.h"
#include "platform/app_state_notifier.h"

namespace app {

// The SDKs the networks run on; every one must outlive the ads controller.
struct AdNetworkServices {
    platform::PrimaryAdSdk* primary = nullptr;
    platform::ConsentInformation* consent = nullptr;
    platform::SecondaryAdSdk* secondary = nullptr;
    platform::AppStateNotifier* appState = nullptr;
    platform::Analytics* analytics = nullptr;  // may be null
};

// The ads controller's network side: both network controllers on its creation, the consent
// step, and when it ends the waterfalls filled AdMob first and both networks started; an
// app-open ad when the app comes back to the foreground.
class AdNetworkStartup final : public IAdNetworksStartup {
  public:
    explicit AdNetworkStartup(AdNetworkServices services);
    ~AdNetworkStartup() override;

    void Start(AdsController& controller, const GeneralAdSettings& settings) override;
    void FillWaterfalls(AdWaterfalls& waterfalls) override;
    void Stop() override;

    class AdmobController* AdmobController() override {
        return _admob.get();
    }
    class SecondaryAdsController* SecondaryAdsController() override {
        return _secondary.get();
    }

  private:
    void AddAdmobToWaterfall(AdWaterfalls& waterfalls);
    void AddSecondaryAdsToWaterfall(AdWaterfalls& waterfalls);

    AdNetworkServices _services;
    std::unique_ptr<class AdmobController> _admob;
    std::unique_ptr<class SecondaryAdsController> _secondary;
    std::uint64_t _appStateSubscription = 0;
    bool _subscribed = false;
};

}  // namespace app
