#pragma once

#include <atomic>
#include <memory>

#include "ads/ad_settings.h"
#include "ads/admob/app_open_ad_controller.h"
#include "ads/admob/banner_ad.h"
#include "ads/admob/inter_ad.h"
#include "ads/admob/native_ad_controller.h"
#include "ads/admob/reward_ad.h"
#include "ads/self_handle.h"
#include "platform/ads/primary_ad_sdk.h"

namespace app {

// The AdMob network: its five units, their ids (the published test units in test mode), the
// SDK's start and every unit's first load once the SDK has started.
class AdmobController : public NativeAdNetwork {
  public:
    // Creates the units in the order banner, interstitial, rewarded, native, app-open; they
    // load nothing yet. `sdk` must outlive this controller.
    AdmobController(std::shared_ptr<const AdmobParameters> parameters, bool isTest,
                    platform::PrimaryAdSdk& sdk);
    AdmobController(const AdmobController&) = delete;
    AdmobController& operator=(const AdmobController&) = delete;

    // Starts the SDK; called once, when consent has been settled.
    void Initialize();
    // The SDK's completion, on whichever thread it uses.
    void OnInitializationComplete(const platform::InitializationStatus& status);
    // Main thread: the first load of every unit, app-open first and native last.
    void LoadAd();

    // Written once, possibly off the main thread; the units' load guards read it.
    bool IsInitialized() const override { return _isInitialized->load(std::memory_order_acquire); }

    // What the native unit reads of its network.
    std::int32_t NativePoolSize() const override { return _parameters->NativePoolSize; }
    std::uint32_t NativeDisablerLayer() const override { return _parameters->NativeDisablerLayer; }
    std::shared_ptr<platform::NativeAdLoader> CreateNativeAdLoader(
        const std::string& adUnitId) override {
        return _sdk.CreateNativeAdLoader(adUnitId);
    }
    void PostToMainThread(std::function<void()> action) override {
        _sdk.PostToMainThread(std::move(action));
    }

    const AdmobParameters& Parameters() const { return *_parameters; }
    const AdmobKeys& Keys() const { return _keys; }
    platform::PrimaryAdSdk& Sdk() const { return _sdk; }

    app::BannerAd& BannerAd() { return *_bannerAd; }
    app::InterAd& InterAd() { return *_interAd; }
    app::RewardAd& RewardAd() { return *_rewardAd; }
    app::NativeAdController& NativeAdController() { return *_nativeAdController; }
    AppOpenAdController& AppOpenAd() { return *_appOpenAd; }

  private:
    std::shared_ptr<const AdmobParameters> _parameters;
    AdmobKeys _keys;
    platform::PrimaryAdSdk& _sdk;
    // Shared with the SDK's completion handler, which may run after this controller is gone.
    std::shared_ptr<std::atomic<bool>> _isInitialized = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<app::BannerAd> _bannerAd;
    std::unique_ptr<app::InterAd> _interAd;
    std::unique_ptr<app::RewardAd> _rewardAd;
    std::unique_ptr<app::NativeAdController> _nativeAdController;
    std::unique_ptr<AppOpenAdController> _appOpenAd;
    SelfHandle<AdmobController> _self{this};
};

}  // namespace app
