/*
 * Ties the scripted outcomes, the worker and the ad objects together. Each load draws an outcome
 * under its unit's name, passes it through Answer for the overriding conditions, and reports on
 * the worker after the unit's latency. Banners and full-screen ads refer to this object's worker,
 * and native loaders share one supply whose functions call back into it. The SDK must therefore
 * outlive the ads it hands out.
 */
#include "platform/ads/desktop_primary_ad_sdk.h"

#include <utility>

#include "platform/ads/desktop_banner_view.h"
#include "platform/ads/desktop_full_screen_ad.h"

namespace platform {

DesktopPrimaryAdSdk::DesktopPrimaryAdSdk(DesktopAdContext& context)
    : context_(context),
      outcomes_(context.scenario->primary),
      native_(std::make_shared<NativeAdSupply>()) {
    // With no inventory given, the supply's stays empty and the loader turns each fill into a
    // no-fill error.
    if (context.nativeInventory) native_->inventory = *context.nativeInventory;
    native_->assetsRoot = context.assetsRoot;
    native_->tracker = context.nativeTracker;
    native_->language = context.language;
    // Loaders answer on the main thread's call and raise on the worker; both end with this SDK.
    native_->answer = [this] {
        const AdOutcome o = Answer(context_, outcomes_.Next("native"));
        NativeLoadAnswer a;
        a.latencyMs = context_.adsOff ? 0 : outcomes_.LatencyMs("native");
        // Fill and DisplayFails both keep the default kind, Fill. NoFill needs no case, since
        // Answer has already made it an error.
        if (o.kind == AdOutcome::Kind::Never) {
            a.kind = NativeLoadAnswer::Kind::Never;
        } else if (o.kind == AdOutcome::Kind::Error) {
            a.kind = NativeLoadAnswer::Kind::Error;
            a.error = LoadAdError{o.code, o.message};
        }
        return a;
    };
    native_->toWorker = [this](std::function<void()> action, std::int32_t delayMs) {
        worker_.Post(std::move(action), delayMs);
    };
}

DesktopPrimaryAdSdk::~DesktopPrimaryAdSdk() = default;

const char* DesktopPrimaryAdSdk::UnitName(FullScreenAdKind kind) {
    switch (kind) {
        case FullScreenAdKind::Interstitial:
            return "interstitial";
        case FullScreenAdKind::Rewarded:
            return "rewarded";
        case FullScreenAdKind::AppOpen:
            // The app-open name is returned after the switch, so the function has a result on
            // every path.
            break;
    }
    return "appOpen";
}

// The order sets the priority: ads off wins over being offline, and both win over the script. A
// scripted Never is thus answered with an error while offline. Callers draw the scripted outcome
// before calling, so it is used up even when it is overridden.
AdOutcome DesktopPrimaryAdSdk::Answer(const DesktopAdContext& context, AdOutcome scripted) {
    if (context.adsOff)
        return AdOutcome{AdOutcome::Kind::Error, LoadAdError::NoFillCode, "No fill."};
    if (context.Offline()) {
        return AdOutcome{AdOutcome::Kind::Error, LoadAdError::NetworkErrorCode, "Network error."};
    }
    // Folded into Error with the no-fill code, so callers need to tell apart only Fill,
    // DisplayFails, Error and Never.
    if (scripted.kind == AdOutcome::Kind::NoFill) {
        return AdOutcome{AdOutcome::Kind::Error, LoadAdError::NoFillCode, "No fill."};
    }
    return scripted;
}

void DesktopPrimaryAdSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    const auto& start = context_.scenario->primary.start;
    if (start.kind != AdStartBehaviour::Kind::Complete) return;  // a start that never completes
    // Ads off: the network is there at once, to answer no fill at once.
    worker_.Post([onComplete = std::move(onComplete)] { onComplete(InitializationStatus{}); },
                 context_.adsOff ? 0 : start.latencyMs);
}

void DesktopPrimaryAdSdk::Load(FullScreenAdKind kind, const std::string&, const AdRequest&,
                               FullScreenAdLoadCallback onComplete) {
    const char* unit = UnitName(kind);
    const AdOutcome outcome = Answer(context_, outcomes_.Next(unit));
    // The callback is not run at all for this outcome, so a caller that must go on needs its own
    // time limit.
    if (outcome.kind == AdOutcome::Kind::Never) return;
    const auto latency = context_.adsOff ? 0 : outcomes_.LatencyMs(unit);
    worker_.Post(
        [this, kind, outcome, onComplete = std::move(onComplete)] {
            if (outcome.kind == AdOutcome::Kind::Error) {
                // The error lives on this stack frame, so the callback must copy it to keep it.
                // Exactly one of the two arguments is non-null.
                LoadAdError error{outcome.code, outcome.message};
                onComplete(nullptr, &error);
                return;
            }
            // A display failure still loads; the flag makes the ad fail later, when Show is
            // called.
            onComplete(std::make_shared<DesktopFullScreenAd>(
                           kind, outcome.kind == AdOutcome::Kind::DisplayFails, context_, worker_),
                       nullptr);
        },
        latency);
}

std::shared_ptr<BannerView> DesktopPrimaryAdSdk::CreateBannerView(const std::string&, AdSize,
                                                                  AdPosition) {
    // The standard size at the bottom centre is the only one the display draws.
    return std::make_shared<DesktopBannerView>("admob-banner-" + std::to_string(++bannerViews_),
                                               context_, worker_, outcomes_);
}

std::shared_ptr<NativeAdLoader> DesktopPrimaryAdSdk::CreateNativeAdLoader(
    const std::string& adUnitId) {
    // All loaders get the same supply, so the turn of creatives and the texture cache carry on
    // from one loader to the next.
    return std::make_shared<DesktopNativeAdLoader>(adUnitId, native_);
}

void DesktopPrimaryAdSdk::PostToMainThread(std::function<void()> action) {
    context_.postToMain(std::move(action));
}

}  // namespace platform
