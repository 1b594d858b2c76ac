/*
 * Builds the ad units from one set of ids and starts their first load once the SDK reports that it
 * is up. Initialize gives the SDK a handler that carries the shared flag and a weak handle;
 * Complete raises the flag, then posts LoadAd to the main thread. The banner and full-screen units
 * check that flag through IsInitialized, so a LoadAd that reaches them earlier sends no request.
 */
#include "ads/admob/admob_controller.h"

#include <utility>

#include "engine/errors.h"

namespace app {

AdmobController::AdmobController(std::shared_ptr<const AdmobParameters> parameters, bool isTest,
                                 platform::PrimaryAdSdk& sdk)
    : _parameters(std::move(parameters)), _sdk(sdk) {
    // The accessors in the header dereference _parameters unchecked, so a null pointer stops
    // construction here.
    if (!_parameters) throw engine::NullReferenceError("AdmobSettings is not set");
    // The unit ids below are read from _keys, so it must be filled first.
    _keys = isTest ? AdmobKeys::TestKeys() : _parameters->Keys;
    _bannerAd = std::make_unique<app::BannerAd>(_keys.BannerAdId, *this);
    _interAd = std::make_unique<app::InterAd>(_keys.InterstitialAdId, *this);
    _rewardAd = std::make_unique<app::RewardAd>(_keys.RewardedAdId, *this);
    _nativeAdController = std::make_unique<app::NativeAdController>(_keys.NativeAdId, *this);
    _appOpenAd = std::make_unique<AppOpenAdController>(_keys.AppOpenAdId, *this);
}

namespace {

// The flag is set before the first loads are posted; the status is not inspected.
void Complete(const std::shared_ptr<std::atomic<bool>>& flag,
              const std::weak_ptr<AdmobController*>& weak, platform::PrimaryAdSdk& sdk) {
    // The release store pairs with the acquire load in IsInitialized.
    flag->store(true, std::memory_order_release);
    sdk.PostToMainThread([weak] {
        if (AdmobController* self = SelfHandle<AdmobController>::Get(weak)) self->LoadAd();
    });
}

}  // namespace

void AdmobController::Initialize() {
    // The handler holds no reference to this controller: it may run after it is gone.
    _sdk.Initialize([flag = _isInitialized, weak = _self.Weak(), &sdk = _sdk](
                        const platform::InitializationStatus&) { Complete(flag, weak, sdk); });
}

void AdmobController::OnInitializationComplete(const platform::InitializationStatus&) {
    Complete(_isInitialized, _self.Weak(), _sdk);
}

void AdmobController::LoadAd() {
    _appOpenAd->LoadAd();
    _bannerAd->LoadAd();
    _interAd->LoadAd();
    _rewardAd->LoadAd();
    _nativeAdController->LoadAd();
}

}  // namespace app
