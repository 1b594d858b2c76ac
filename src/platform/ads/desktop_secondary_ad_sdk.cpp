/*
 * Plays back a scripted ad network. A load takes the next scripted outcome for its unit, lets the
 * context's ads-off and offline states override it, and answers the listener through the worker
 * after the unit's latency. A successful load leaves an entry in loaded_ or sets bannerLoaded_,
 * and Show and ShowBanner need that mark, so a load has to have answered before its ad can appear.
 * Delayed work changes these fields on the main thread, reached through context_.postToMain.
 */
#include "platform/ads/desktop_secondary_ad_sdk.h"

#include <utility>

namespace platform {

namespace {

constexpr const char* kNetwork = "SecondaryAds";
constexpr const char* kBannerOwner = "secondary-banner";

}  // namespace

// The scenario must be set by now, because the outcome sequence is built from it. The context is
// held by reference, so later changes to its display or ads-off state are seen by the next call.
DesktopSecondaryAdSdk::DesktopSecondaryAdSdk(DesktopAdContext& context)
    : context_(context), outcomes_(context.scenario->secondary) {}

DesktopSecondaryAdSdk::~DesktopSecondaryAdSdk() = default;

// The match is by case-sensitive substring, so "Rewarded_1" gives "rewarded" while "rewarded_1"
// falls through to "banner".
const char* DesktopSecondaryAdSdk::UnitOf(const std::string& placementId) {
    if (placementId.find("Interstitial") != std::string::npos) return "interstitial";
    if (placementId.find("Rewarded") != std::string::npos) return "rewarded";
    return "banner";
}

void DesktopSecondaryAdSdk::Later(std::function<void()> action, std::int32_t delayMs) {
    // The worker only does the waiting. The job holds its own copy of postToMain and hands the
    // action on, so listeners are not called on the worker thread.
    worker_.Post([post = context_.postToMain, action = std::move(action)] { post(action); },
                 delayMs);
}

void DesktopSecondaryAdSdk::Initialize(const std::string&, bool,
                                       SecondaryInitializationListener* listener) {
    const auto start = context_.scenario->secondary.start;
    switch (start.kind) {
        case AdStartBehaviour::Kind::Never:
            // No answer at all: the listener stays uncalled and initialized_ stays false.
            return;
        case AdStartBehaviour::Kind::Fail:
            Later(
                [listener, start] {
                    // Any scripted error other than the two names below is reported as Internal.
                    SecondaryInitializationError error = SecondaryInitializationError::Internal;
                    if (start.error == "INVALID_ARGUMENT") {
                        error = SecondaryInitializationError::InvalidArgument;
                    } else if (start.error == "AD_BLOCKER_DETECTED") {
                        error = SecondaryInitializationError::AdBlockerDetected;
                    }
                    listener->OnInitializationFailed(error, start.message);
                },
                start.latencyMs);
            return;
        case AdStartBehaviour::Kind::Complete:
            break;
    }
    Later(
        [this, listener] {
            // Set before the listener hears of it, so a listener that asks IsInitialized() from
            // its callback gets true.
            initialized_ = true;
            listener->OnInitializationComplete();
        },
        context_.adsOff ? 0 : start.latencyMs);
}

bool DesktopSecondaryAdSdk::IsInitialized() const {
    return initialized_;
}

void DesktopSecondaryAdSdk::Load(const std::string& placementId, SecondaryLoadListener* listener) {
    const char* unit = UnitOf(placementId);
    // Drawn before the overrides, so the script moves on by one step even when ads are off or the
    // device is offline. The outcome is fixed here; losing the connection during the latency does
    // not change it.
    AdOutcome outcome = outcomes_.Next(unit);
    if (context_.adsOff) outcome = {AdOutcome::Kind::NoFill};
    // Tested after ads-off so that it wins: with both in force the listener gets an error, not a
    // no-fill.
    if (context_.Offline()) outcome = {AdOutcome::Kind::Error, 0, "No connection."};
    if (outcome.kind == AdOutcome::Kind::Never) return;
    Later(
        [this, placementId, listener, outcome] {
            switch (outcome.kind) {
                case AdOutcome::Kind::Fill:
                case AdOutcome::Kind::DisplayFails:
                    // The value is true when the display is scripted to fail. Such a load still
                    // reports success, and the failure surfaces in Show. Loading the same
                    // placement again overwrites the entry.
                    loaded_[placementId] = outcome.kind == AdOutcome::Kind::DisplayFails;
                    listener->OnAdLoaded(placementId);
                    return;
                case AdOutcome::Kind::NoFill:
                    listener->OnAdFailedToLoad(placementId, SecondaryLoadError::NoFill,
                                               "No fill for placement " + placementId);
                    return;
                case AdOutcome::Kind::Error:
                case AdOutcome::Kind::Never:
                    break;
            }
            listener->OnAdFailedToLoad(placementId, SecondaryLoadError::Internal, outcome.message);
        },
        context_.adsOff ? 0 : outcomes_.LatencyMs(unit));
}

void DesktopSecondaryAdSdk::Show(const std::string& placementId, SecondaryShowListener* listener) {
    auto it = loaded_.find(placementId);
    // Three cases are refused: nothing loaded, a scripted display failure, and no display to draw
    // on. The last two use up the ad, so a repeated Show then reports NotReady.
    if (it == loaded_.end() || it->second || !context_.display) {
        const bool notLoaded = it == loaded_.end();
        if (!notLoaded) loaded_.erase(it);
        Later(
            [listener, placementId, notLoaded] {
                listener->OnShowFailure(
                    placementId,
                    notLoaded ? SecondaryShowError::NotReady : SecondaryShowError::VideoPlayerError,
                    notLoaded ? "Placement " + placementId + " is not ready"
                              : "The video could not be played");
            },
            0);
        return;
    }
    // Erased before the ad opens, so one load pays for one show.
    loaded_.erase(it);
    // Made a std::string to compare the text, not the pointers. A placement with neither word in
    // its id is shown as an interstitial.
    const bool rewarded = std::string(UnitOf(placementId)) == "rewarded";
    FullScreenAdView view;
    view.kind = rewarded ? FullScreenAdView::Kind::Rewarded : FullScreenAdView::Kind::Interstitial;
    view.network = kNetwork;
    view.picture = context_.NextPicture();
    listener->OnShowStart(placementId);
    // Shared by the two display callbacks, which run after Show may have returned. A rewarded ad
    // closed while this is still false counts as Skipped; an interstitial is Completed either way.
    auto finished = std::make_shared<bool>(false);
    context_.display->ShowFullScreen(
        view, [finished] { *finished = true; },
        [listener, placementId, finished, rewarded] {
            listener->OnShowComplete(placementId, !rewarded || *finished
                                                      ? SecondaryShowCompletionState::Completed
                                                      : SecondaryShowCompletionState::Skipped);
        });
}

void DesktopSecondaryAdSdk::SetBannerPosition(SecondaryBannerPosition) {
    // The display draws banners at the bottom centre only.
}

// The placement id is ignored: banners share one script and one loaded flag.
void DesktopSecondaryAdSdk::LoadBanner(const std::string&, SecondaryBannerLoadOptions options) {
    AdOutcome outcome = outcomes_.Next("banner");
    if (context_.adsOff) outcome = {AdOutcome::Kind::NoFill};
    if (context_.Offline()) outcome = {AdOutcome::Kind::Error, 0, "No connection."};
    if (outcome.kind == AdOutcome::Kind::Never) return;
    Later(
        [this, outcome, options = std::move(options)] {
            if (outcome.kind == AdOutcome::Kind::Fill ||
                outcome.kind == AdOutcome::Kind::DisplayFails) {
                // A scripted display failure counts as a fill for banners. The flag is set first
                // so that the callback can call ShowBanner straight away.
                bannerLoaded_ = true;
                if (options.loadCallback) options.loadCallback();
                return;
            }
            if (options.errorCallback) {
                options.errorCallback(outcome.kind == AdOutcome::Kind::NoFill ? "No fill"
                                                                              : outcome.message);
            }
        },
        context_.adsOff ? 0 : outcomes_.LatencyMs("banner"));
}

void DesktopSecondaryAdSdk::ShowBanner(const std::string&) {
    // Showing too early does nothing and is not remembered; the caller has to ask again once the
    // load has answered.
    if (!bannerLoaded_ || !context_.display) return;
    context_.display->ShowBanner(kBannerOwner, kNetwork,
                                 context_.inventory ? context_.inventory->bannerPicture : "");
}

void DesktopSecondaryAdSdk::HideBanner(bool destroy) {
    // Without destroy the banner stays loaded and ShowBanner can bring it back; with it, a new
    // LoadBanner is needed first.
    if (destroy) bannerLoaded_ = false;
    if (context_.display) context_.display->HideBanner(kBannerOwner);
}

}  // namespace platform
