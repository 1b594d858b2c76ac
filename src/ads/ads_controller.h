#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ads/ad_networks_startup.h"
#include "ads/ad_settings.h"
#include "ads/ad_waterfalls.h"
#include "ads/ads_result.h"
#include "ads/ads_timer.h"
#include "engine/container.h"
#include "engine/describe.h"
#include "engine/scene.h"
#include "platform/app_state_notifier.h"
#include "platform/reachability.h"

namespace engine {
class CanvasGroup;
}  // namespace engine

namespace app {

// The single facade through which the app asks for ads. While a full-screen ad is on screen it
// stops scaled time and blocks touches with an overlay; after a watched one it refuses
// full-screen ads for the cool-down.
class AdsController : public engine::Component {
  public:
    using NetworksFactory = std::function<std::unique_ptr<IAdNetworksStartup>()>;

    AdsController() = default;
    AdsController(std::shared_ptr<const GeneralAdSettings> adSettings,
                  engine::Ref<engine::CanvasGroup> blockingImage);

    // The serving controller (the first one created that still lives); reads as gone when
    // there is none, and using it then throws NullReferenceError.
    static engine::Ref<AdsController> Instance();

    // Each returns at once; the callback (may be empty) is called exactly once.
    void ShowInterAd(AdsResultCallback callback);
    void ShowRewardAd(AdsResultCallback callback);
    void ShowAppOpenAd(AdsResultCallback callback);
    void ShowBanner();
    void HideBanner();

    // Whether an app-open ad may still be offered this run: online, with a network side, and
    // either the consent step still running (nothing has loaded yet) or an app-open source
    // loaded or still loading. False once every app-open source has stopped (no fill).
    bool CanAppOpenAdCome() const;

    // The consent callback: the network side fills the waterfalls and starts loading. Runs once;
    // later calls do nothing.
    void StartLoadingAds();

    // The app-state notifier's report: back in the foreground, an app-open ad is offered
    // (with an empty callback) under the show rule; other states are ignored.
    void OnAppStateChanged(platform::AppState state);

    // The network controllers; null before creation and without a network side.
    class AdmobController* AdmobController() const;
    class SecondaryAdsController* SecondaryAdsController() const;

    // Chooses the network side for controllers created from now on (composition, tests).
    // An empty factory means no networks.
    static void SetNetworksFactory(NetworksFactory factory);

    bool IsAdsShowing() const { return _isAdsShowing; }
    // False for a controller that found another one serving and stopped.
    bool IsServing() const { return _isServing; }
    const AdsTimer* Timer() const { return _timer ? &*_timer : nullptr; }
    AdWaterfalls Waterfalls();

    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(engine::TypeDescription<AdsController>& d);

  private:
    template <class Waterfall>
    void ShowFullScreen(Waterfall& waterfall, AdsResultCallback callback);
    void AdsShowStart();
    void AdsShowEnd(AdsResult result);
    void SetOverlayBlocking(bool blocking);

    // Authored. The overlay is a full-screen group above every page; only its blocks-touches
    // flag is changed, never its alpha.
    std::shared_ptr<const GeneralAdSettings> _adSettings;
    engine::Ref<engine::CanvasGroup> _blockingImage;

    AppOpenAdWaterfall _appOpenAdWaterfall;
    BannerAdWaterfall _bannerAdWaterfall;
    InterAdWaterfall _interAdWaterfall;
    RewardAdWaterfall _rewardAdWaterfall;
    std::optional<AdsTimer> _timer;
    bool _isAdsShowing = false;
    bool _isServing = false;
    bool _isLoadingStarted = false;
    // Null without the service: reachability is then not what decides.
    const platform::Reachability* _reachability = nullptr;
    // Declared last so it goes first: the networks own the sources the waterfalls point at.
    std::unique_ptr<IAdNetworksStartup> _networks;
};

}  // namespace app
