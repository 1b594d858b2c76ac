#include "ads/ads_controller.h"

#include <exception>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/type_registry.h"
#include "engine/ui/canvas_group.h"

namespace app {

namespace {

engine::Ref<AdsController>& InstanceSlot() {
    static engine::Ref<AdsController> instance;
    return instance;
}

AdsController::NetworksFactory& Factory() {
    static AdsController::NetworksFactory factory;
    return factory;
}

void SetTimeScale(double scale) {
    if (auto* eng = engine::Engine::TryCurrent()) eng->SetTimeScale(scale);
}

}  // namespace

AdsController::AdsController(std::shared_ptr<const GeneralAdSettings> adSettings,
                             engine::Ref<engine::CanvasGroup> blockingImage)
    : _adSettings(std::move(adSettings)), _blockingImage(std::move(blockingImage)) {}

engine::Ref<AdsController> AdsController::Instance() {
    return InstanceSlot();
}

void AdsController::SetNetworksFactory(NetworksFactory factory) {
    Factory() = std::move(factory);
}

void AdsController::OnCreate() {
    // One controller serves the process; a later one builds nothing and is never used.
    if (AdsController* current = InstanceSlot().Get(); current && current != this) {
        if (current->IsLive()) return;
    }
    InstanceSlot() = engine::Ref<AdsController>(this);
    _isServing = true;

    if (!_adSettings) throw engine::NullReferenceError("AdsController has no ad settings");
    _timer.emplace(_adSettings->AdCoolDown);
    if (!_blockingImage) engine::Log::Error("AdsController has no blocking overlay");
    SetOverlayBlocking(false);  // touches pass through until an ad is shown

    if (Factory()) {
        _networks = Factory()();
        if (_networks) _networks->Start(*this, *_adSettings);
    }
}

void AdsController::Describe(engine::TypeDescription<AdsController>& d) {
    d.Field("adSettings", &AdsController::_adSettings)
        .Field("blockingImage", &AdsController::_blockingImage);
}

void AdsController::OnDestroy() {
    if (_networks) _networks->Stop();
}

AdWaterfalls AdsController::Waterfalls() {
    return {_appOpenAdWaterfall, _bannerAdWaterfall, _interAdWaterfall, _rewardAdWaterfall};
}

void AdsController::StartLoadingAds() {
    if (!_isServing || _isLoadingStarted) return;
    _isLoadingStarted = true;
    if (_networks) {
        auto waterfalls = Waterfalls();
        _networks->FillWaterfalls(waterfalls);
    }
}

void AdsController::OnAppStateChanged(platform::AppState state) {
    if (state == platform::AppState::Foreground) ShowAppOpenAd({});
}

class AdmobController* AdsController::AdmobController() const {
    return _networks ? _networks->AdmobController() : nullptr;
}

class SecondaryAdsController* AdsController::SecondaryAdsController() const {
    return _networks ? _networks->SecondaryAdsController() : nullptr;
}

void AdsController::ShowInterAd(AdsResultCallback callback) {
    ShowFullScreen(_interAdWaterfall, std::move(callback));
}

void AdsController::ShowRewardAd(AdsResultCallback callback) {
    ShowFullScreen(_rewardAdWaterfall, std::move(callback));
}

void AdsController::ShowAppOpenAd(AdsResultCallback callback) {
    ShowFullScreen(_appOpenAdWaterfall, std::move(callback));
}

void AdsController::ShowBanner() {
    if (_isServing) _bannerAdWaterfall.Show();
}

void AdsController::HideBanner() {
    if (_isServing) _bannerAdWaterfall.Hide();
}

template <class Waterfall>
void AdsController::ShowFullScreen(Waterfall& waterfall, AdsResultCallback callback) {
    if (!_isServing || !_timer || !_timer->IsTimerEnd() || _isAdsShowing) {
        Report(callback, AdsResult::NotReady);
        return;
    }

    // Held until the report, like a routine the controller started: a controller destroyed
    // mid-show still leaves the show state when the ad ends.
    std::shared_ptr<engine::Component> self = shared_from_this();
    auto reported = std::make_shared<bool>(false);
    AdsResultCallback end = [self, reported, callback = std::move(callback)](AdsResult result) {
        // Only the first report ends the show: a stray second one must not end a later show.
        if (*reported) return;
        *reported = true;
        // The caller sees the show state still on; it is left even when the caller throws.
        std::exception_ptr error;
        try {
            Report(callback, result);
        } catch (...) {
            error = std::current_exception();
        }
        static_cast<AdsController&>(*self).AdsShowEnd(result);
        if (error) std::rethrow_exception(error);
    };

    AdsShowStart();
    try {
        waterfall.ShowAd(end);
    } catch (...) {
        if (*reported) throw;  // the caller's own callback failed; the show has ended
        // A source that fails before reporting would leave the app frozen in the show state.
        engine::Log::Exception(std::current_exception());
        end(AdsResult::Error);
    }
}

void AdsController::AdsShowStart() {
    _isAdsShowing = true;
    SetTimeScale(0);
    SetOverlayBlocking(true);
}

void AdsController::AdsShowEnd(AdsResult result) {
    _isAdsShowing = false;
    if (result == AdsResult::Watched && _timer) _timer->StartTimer();
    SetTimeScale(1);
    SetOverlayBlocking(false);
}

void AdsController::SetOverlayBlocking(bool blocking) {
    auto* overlay = _blockingImage.Get();
    if (!overlay) return;
    overlay->SetBlocksRaycasts(blocking);
    // Its covering box keeps the native ads' hit areas under it off while it blocks.
    if (auto* box = overlay->Object().GetComponent<engine::BoxCollider>())
        box->SetEnabled(blocking);
}

}  // namespace app
