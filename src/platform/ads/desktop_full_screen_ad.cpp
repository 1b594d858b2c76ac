/*
 * Shows a loaded full-screen ad once and reports what becomes of it. Show either raises a failure
 * or posts a view to the main thread with callbacks for the reward and the closing. Those
 * callbacks pass through Raise, which moves them to the worker, where the handler set at that
 * moment is looked up under the mutex and called outside it. The callbacks hold a shared pointer,
 * so the ad must be owned by one.
 */
#include "platform/ads/desktop_full_screen_ad.h"

#include <utility>

namespace platform {

namespace {

FullScreenAdView::Kind ViewKind(FullScreenAdKind kind) {
    switch (kind) {
        case FullScreenAdKind::Interstitial:
            return FullScreenAdView::Kind::Interstitial;
        case FullScreenAdKind::Rewarded:
            return FullScreenAdView::Kind::Rewarded;
        case FullScreenAdKind::AppOpen:
            break;
    }
    return FullScreenAdView::Kind::AppOpen;
}

}  // namespace

DesktopFullScreenAd::DesktopFullScreenAd(FullScreenAdKind kind, bool displayFails,
                                         DesktopAdContext& context, SdkWorker& worker)
    : kind_(kind), displayFails_(displayFails), context_(context), worker_(worker) {}

void DesktopFullScreenAd::SetOnAdFullScreenContentClosed(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    onClosed_ = std::move(handler);
}

void DesktopFullScreenAd::SetOnAdFullScreenContentFailed(
    std::function<void(const AdError&)> handler) {
    std::lock_guard lock(mutex_);
    onFailed_ = std::move(handler);
}

void DesktopFullScreenAd::Raise(const std::function<void()>& event) {
    auto self = shared_from_this();
    worker_.Post([self, event] {
        // Tested when the event runs, not when it is posted, so a Destroy in between still drops
        // the event.
        if (!self->destroyed_) event();
    });
}

void DesktopFullScreenAd::Show() {
    // With no reward handler, a reward from the display is passed over in silence.
    Show(nullptr);
}

void DesktopFullScreenAd::Show(std::function<void(const Reward&)> onReward) {
    // The exchange lets one caller through even if two threads call together. A show that fails
    // also uses the ad up, as the flag is never reset.
    if (shown_.exchange(true)) return;  // an ad shows once
    {
        std::lock_guard lock(mutex_);
        onReward_ = std::move(onReward);
    }
    auto self = shared_from_this();
    // The failure goes through the worker like the other events, so the handler does not run
    // inside Show.
    if (displayFails_ || !context_.display) {
        Raise([self] {
            std::function<void(const AdError&)> failed;
            {
                std::lock_guard lock(self->mutex_);
                failed = self->onFailed_;
            }
            if (failed) failed(AdError{1, "The ad could not be displayed."});
        });
        return;
    }
    FullScreenAdView view;
    view.kind = ViewKind(kind_);
    view.network = "AdMob";
    // Taken only once the ad is really going to the display, so a failed show does not use up a
    // picture.
    view.picture = context_.NextPicture();
    auto onRewardShown = [self] {
        self->Raise([self] {
            std::function<void(const Reward&)> reward;
            {
                std::lock_guard lock(self->mutex_);
                reward = self->onReward_;
            }
            // The reward is fixed: 10 coins each time the display reports one.
            if (reward) reward(Reward{"coins", 10});
        });
    };
    auto onClosed = [self] {
        self->Raise([self] {
            std::function<void()> closed;
            {
                std::lock_guard lock(self->mutex_);
                closed = self->onClosed_;
            }
            if (closed) closed();
        });
    };
    // Shown at the main thread's next pass, whichever thread asked.
    context_.postToMain([display = context_.display, view, onRewardShown, onClosed] {
        display->ShowFullScreen(view, onRewardShown, onClosed);
    });
}

}  // namespace platform
