/*
 * Drives the start of one ad network: StartLoadingAds hands the SDK this object as listener, and
 * the SDK's answer arrives in one of the two On methods. Only success leads on to loading.
 */
#include "ads/secondary/secondary_ads_controller.h"

#include <utility>

#include "ads/secondary/secondary_ads_log.h"
#include "engine/errors.h"

namespace app {

SecondaryAdsController::SecondaryAdsController(
    std::shared_ptr<const SecondaryAdsParameters> parameters, bool isTest,
    platform::SecondaryAdSdk& sdk)
    : _parameters(std::move(parameters)),
      _sdk(sdk),
      _bannerAd(sdk),
      _interAd(sdk),
      _rewardAd(sdk),
      _isTestAd(isTest) {
    // Checked once here because StartLoadingAds and Parameters dereference the pointer without a
    // test.
    if (!_parameters) throw engine::NullReferenceError("SecondaryAdsSettings is not set");
}

void SecondaryAdsController::StartLoadingAds() {
    _sdk.Initialize(_parameters->GameId, _isTestAd, this);
}

void SecondaryAdsController::OnInitializationComplete() {
    // The loads wait for this callback because each unit's LoadAd returns silently while the SDK
    // is uninitialized.
    _bannerAd.LoadAd();
    _interAd.LoadAd();
    _rewardAd.LoadAd();
}

void SecondaryAdsController::OnInitializationFailed(platform::SecondaryInitializationError error,
                                                    const std::string& message) {
    SecondaryAds::LogLine(std::string("Initialization Failed: ") +
                          platform::SecondaryInitializationErrorName(error) + " - " + message);
}

}  // namespace app
