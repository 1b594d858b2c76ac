/*
 * Answers native ad loads from a supply shared with other loaders. LoadAd settles the answer and
 * builds the ad on the calling thread, then hands only the raising of the event to the worker.
 * Raise picks the handler by whether an error is present. The mutex guards the handlers, which may
 * be replaced while a load is waiting.
 */
#include "platform/ads/desktop_native_ad_loader.h"

#include <utility>

#include "platform/ads/desktop_native_ad.h"

namespace platform {

DesktopNativeAdLoader::DesktopNativeAdLoader(std::string adUnitId,
                                             std::shared_ptr<NativeAdSupply> supply)
    : adUnitId_(std::move(adUnitId)), supply_(std::move(supply)) {}

void DesktopNativeAdLoader::SetOnNativeAdLoaded(
    std::function<void(std::shared_ptr<NativeAd>)> handler) {
    std::lock_guard lock(mutex_);
    onLoaded_ = std::move(handler);
}

void DesktopNativeAdLoader::SetOnAdFailedToLoad(std::function<void(const LoadAdError&)> handler) {
    std::lock_guard lock(mutex_);
    onFailed_ = std::move(handler);
}

void DesktopNativeAdLoader::LoadAd(const AdRequest&) {
    NativeLoadAnswer answer = supply_->answer ? supply_->answer() : NativeLoadAnswer{};
    // Returns before a creative is taken, so the turn does not advance; an error leaves it alone
    // too.
    if (answer.kind == NativeLoadAnswer::Kind::Never) return;
    std::shared_ptr<NativeAd> ad;
    if (answer.kind == NativeLoadAnswer::Kind::Fill) {
        // A fill with nothing to show becomes a no-fill error and keeps its latency. It also keeps
        // the remainder below from dividing by zero.
        if (supply_->inventory.creatives.empty()) {
            answer.kind = NativeLoadAnswer::Kind::Error;
            answer.error = {LoadAdError::NoFillCode, "No fill."};
        } else {
            const auto& creatives = supply_->inventory.creatives;
            // With three creatives the counter values 0, 1, 2, 3 pick creatives 0, 1, 2 and 0
            // again.
            const auto& creative = creatives[supply_->next++ % creatives.size()];
            const std::string language = supply_->language ? supply_->language() : "en";
            // Built before the hand-over because it fills the shared texture cache, which belongs
            // to the main thread. The served count makes the id distinct when a creative comes
            // round again: the first ad is "native-1-" plus the creative's id.
            ad = std::make_shared<DesktopNativeAd>(
                "native-" + std::to_string(++supply_->served) + "-" + creative.id, creative,
                language, supply_->assetsRoot, supply_->tracker, &supply_->textures);
        }
    }
    auto self = shared_from_this();
    auto raise = [self, ad, answer] {
        // The pointer refers to the answer copied into this closure, so it is good for the length
        // of the call.
        self->Raise(ad, answer.kind == NativeLoadAnswer::Kind::Error ? &answer.error : nullptr);
    };
    if (supply_->toWorker) {
        supply_->toWorker(std::move(raise), answer.latencyMs);
    } else {
        // Without a worker the handler runs inside LoadAd and the latency is not applied.
        raise();
    }
}

void DesktopNativeAdLoader::Raise(const std::shared_ptr<NativeAd>& ad, const LoadAdError* error) {
    std::function<void(std::shared_ptr<NativeAd>)> loaded;
    std::function<void(const LoadAdError&)> failed;
    {
        std::lock_guard lock(mutex_);
        loaded = onLoaded_;
        failed = onFailed_;
    }
    if (error) {
        if (failed) failed(*error);
    } else if (loaded) {
        loaded(ad);
    }
}

}  // namespace platform
