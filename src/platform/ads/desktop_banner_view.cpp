/*
 * Plays a scripted banner through its life: a load takes the next outcome at once and reports it
 * later on the worker, while showing and hiding are posted to the main thread for the display. The
 * atomic flags carry the loaded and destroyed states between those threads, and the mutex guards
 * the two handlers. Show has an effect only after a load has succeeded.
 */
#include "platform/ads/desktop_banner_view.h"

#include <utility>

#include "platform/ads/desktop_primary_ad_sdk.h"

namespace platform {

DesktopBannerView::DesktopBannerView(std::string owner, DesktopAdContext& context,
                                     SdkWorker& worker, AdOutcomeSequence& outcomes)
    : owner_(std::move(owner)), context_(context), worker_(worker), outcomes_(outcomes) {}

void DesktopBannerView::SetOnBannerAdLoaded(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    onLoaded_ = std::move(handler);
}

void DesktopBannerView::SetOnBannerAdLoadFailed(std::function<void(const LoadAdError&)> handler) {
    std::lock_guard lock(mutex_);
    onFailed_ = std::move(handler);
}

void DesktopBannerView::LoadAd(const AdRequest&) {
    const AdOutcome outcome = DesktopPrimaryAdSdk::Answer(context_, outcomes_.Next("banner"));
    // No task is posted for this outcome, so neither handler hears of the load.
    if (outcome.kind == AdOutcome::Kind::Never) return;
    auto self = shared_from_this();
    const auto latency = context_.adsOff ? 0 : outcomes_.LatencyMs("banner");
    worker_.Post(
        [self, outcome] {
            // Tested when the answer is due, so a Destroy during the latency silences a load
            // already under way.
            if (self->destroyed_) return;
            // A display failure counts as a successful load here; the banner raises no event for
            // it.
            if (outcome.kind == AdOutcome::Kind::Fill ||
                outcome.kind == AdOutcome::Kind::DisplayFails) {
                self->loaded_ = true;
                std::function<void()> loaded;
                {
                    std::lock_guard lock(self->mutex_);
                    // The handler is copied under the lock and called after it is released, so it
                    // may set handlers itself without deadlocking on the non-recursive mutex.
                    loaded = self->onLoaded_;
                }
                if (loaded) loaded();
                return;
            }
            std::function<void(const LoadAdError&)> failed;
            {
                std::lock_guard lock(self->mutex_);
                failed = self->onFailed_;
            }
            if (failed) failed(LoadAdError{outcome.code, outcome.message});
        },
        latency);
}

void DesktopBannerView::Show() {
    // A Show made too early is dropped, not remembered: the caller has to repeat it after the
    // load.
    if (!loaded_ || destroyed_ || !context_.display) return;
    const std::string picture = context_.inventory ? context_.inventory->bannerPicture : "";
    context_.postToMain([display = context_.display, owner = owner_, picture] {
        display->ShowBanner(owner, "AdMob", picture);
    });
}

void DesktopBannerView::Hide() {
    if (!context_.display) return;
    context_.postToMain(
        [display = context_.display, owner = owner_] { display->HideBanner(owner); });
}

void DesktopBannerView::Destroy() {
    // Set before hiding, so that a later Show returns early.
    destroyed_ = true;
    Hide();
}

}  // namespace platform
