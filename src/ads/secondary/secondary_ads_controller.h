#pragma once

#include <memory>
#include <string>

#include "ads/ad_settings.h"
#include "ads/secondary/banner_ad.h"
#include "ads/secondary/inter_ad.h"
#include "ads/secondary/reward_ad.h"
#include "platform/ads/secondary_ad_sdk.h"

namespace app {

// The second network: starts its SDK and, once it has started, makes each unit's first load.
// A failed start is logged and not retried.
class SecondaryAdsController final : public platform::SecondaryInitializationListener {
  public:
    // `sdk` must outlive this controller.
    SecondaryAdsController(std::shared_ptr<const SecondaryAdsParameters> parameters, bool isTest,
                           platform::SecondaryAdSdk& sdk);

    void StartLoadingAds();

    void OnInitializationComplete() override;
    void OnInitializationFailed(platform::SecondaryInitializationError error,
                                const std::string& message) override;

    const SecondaryAdsParameters& Parameters() const { return *_parameters; }
    SecondaryAds::BannerAd& BannerAd() { return _bannerAd; }
    SecondaryAds::InterAd& InterAd() { return _interAd; }
    SecondaryAds::RewardAd& RewardAd() { return _rewardAd; }

  private:
    std::shared_ptr<const SecondaryAdsParameters> _parameters;
    platform::SecondaryAdSdk& _sdk;
    SecondaryAds::BannerAd _bannerAd;
    SecondaryAds::InterAd _interAd;
    SecondaryAds::RewardAd _rewardAd;
    bool _isTestAd;
};

}  // namespace app
