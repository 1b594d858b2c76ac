/*
 * Runs one banner unit through a replaceable SDK view. LoadAd creates a view under a new
 * generation number, and the view's events are posted to the main thread with that number. A
 * success raises OnLoadedEvent; a failure other than no fill leads through ReplaceAfterDelay back
 * to LoadAd.
 */
#include "ads/admob/banner_ad.h"

#include <utility>

#include "ads/admob/admob_controller.h"
#include "engine/log.h"

namespace app {

namespace {

// The weak handle is taken by value, so it lives in the coroutine across the wait without keeping
// the unit alive. A unit destroyed meanwhile yields null and the retry is dropped.
engine::Task<void> ReplaceAfterDelay(std::weak_ptr<BannerAd*> weak, engine::Task<void> wait,
                                     platform::PrimaryAdSdk& sdk) {
    co_await wait;
    sdk.PostToMainThread([weak] {
        if (BannerAd* unit = SelfHandle<BannerAd>::Get(weak)) unit->LoadAd();
    });
}

}  // namespace

BannerAd::BannerAd(std::string adId, AdmobController& admobController)
    : _adId(std::move(adId)), _admobController(admobController) {}

BannerAd::~BannerAd() {
    if (_bannerAd) _bannerAd->Destroy();
}

BannerSubscription BannerAd::SubscribeOnLoadedEvent(BannerLoadedHandler handler) {
    return OnLoadedEvent.Subscribe(std::move(handler));
}

void BannerAd::UnsubscribeOnLoadedEvent(BannerSubscription subscription) {
    OnLoadedEvent.Unsubscribe(subscription);
}

// Does nothing before a view exists. BannerAdWaterfall remembers the wanted state and applies it
// when the banner reports loaded.
void BannerAd::Show() {
    if (_bannerAd) _bannerAd->Show();
}

void BannerAd::Hide() {
    if (_bannerAd) _bannerAd->Hide();
}

void BannerAd::LoadAd() {
    if (_bannerAd) {
        // Moving the view out first leaves _bannerAd empty while Destroy runs.
        auto view = std::move(_bannerAd);
        view->Destroy();
    }
    if (_adId.empty() || !_admobController.IsInitialized() || _isLoading || _isRecieveNoFill) {
        return;
    }
    _isLoading = true;
    auto& sdk = _admobController.Sdk();
    _bannerAd =
        sdk.CreateBannerView(_adId, platform::AdSize::Banner(), platform::AdPosition::Bottom);
    // Marks this view's reports: once the counter moves from 4 to 5, a report still queued with 4
    // is ignored.
    const std::uint64_t generation = ++_viewGeneration;
    auto weak = _self.Weak();
    // The view's events may come on the SDK's thread; both run on the main thread.
    _bannerAd->SetOnBannerAdLoaded([weak, generation, &sdk] {
        sdk.PostToMainThread([weak, generation] {
            if (BannerAd* unit = SelfHandle<BannerAd>::Get(weak)) unit->OnLoaded(generation);
        });
    });
    _bannerAd->SetOnBannerAdLoadFailed(
        [weak, generation, &sdk](const platform::LoadAdError& error) {
            sdk.PostToMainThread([weak, generation, error] {
                if (BannerAd* unit = SelfHandle<BannerAd>::Get(weak)) {
                    unit->OnFailedToLoad(generation, error);
                }
            });
        });
    // Requested last, so both handlers are in place before any result can arrive.
    _bannerAd->LoadAd(platform::AdRequest{});
}

void BannerAd::OnLoaded(std::uint64_t generation) {
    // A report of a view this unit has already replaced says nothing about the current one.
    if (!IsCurrentView(generation)) return;
    _isLoading = false;
    _retryDelayer.Reset();
    // Handlers run inside this call and may replace the view, hence the second generation check
    // afterwards.
    OnLoadedEvent.Raise(*this);
    // A later loaded report of the same view raises nothing.
    if (IsCurrentView(generation)) _bannerAd->SetOnBannerAdLoaded({});
}

void BannerAd::OnFailedToLoad(std::uint64_t generation, const platform::LoadAdError& error) {
    if (!IsCurrentView(generation)) return;
    _isLoading = false;
    engine::Log::Info("Admob banner ad LoadAdError message is " + error.GetMessage());
    if (error.GetCode() == platform::LoadAdError::NoFillCode) {
        // The view stays; nothing is loaded again in this run.
        _isRecieveNoFill = true;
        return;
    }
    // Forget detaches the wait, so this call returns at once.
    ReplaceAfterDelay(_self.Weak(), _retryDelayer.Wait(), _admobController.Sdk()).Forget();
}

}  // namespace app
