/*
 * Stores the callbacks that ad code hands over and runs them when the test raises the matching
 * event. Starts and loads stay unanswered until then: Load queues a request, and Fill or Fail
 * takes the oldest one of that kind and answers it on the calling thread. Each object guards its
 * handlers and lists with its own mutex, and callbacks run after that mutex is released, because
 * they may call straight back into the same object. Requests are also logged as text lines, which
 * the load counts are read from.
 */
#include "support/fakes/fake_primary_ad_sdk.h"

#include "support/fakes/fake_native_ads.h"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <utility>

namespace fakes {

// The join means fn must not wait for the calling thread, or both hang. An exception leaving fn
// ends the process, since it cannot cross the thread boundary.
void OnWorkerThread(const std::function<void()>& fn) {
    std::thread worker(fn);
    worker.join();
}

// The handler is stored before the count goes up, so a thread that sees the new count can already
// earn the reward. The Show without a handler leaves an earlier one in place.
void FakePlatformFullScreenAd::Show(std::function<void(const platform::Reward&)> onReward) {
    {
        std::lock_guard lock(mutex_);
        onReward_ = std::move(onReward);
    }
    ++shows;
}

void FakePlatformFullScreenAd::SetOnAdFullScreenContentClosed(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    onClosed_ = std::move(handler);
}

void FakePlatformFullScreenAd::SetOnAdFullScreenContentFailed(
    std::function<void(const platform::AdError&)> handler) {
    std::lock_guard lock(mutex_);
    onFailed_ = std::move(handler);
}

// The handler is copied, not taken, so closing twice calls it twice. Calling it under the lock
// would deadlock if it set a handler on this ad, as the mutex is not recursive.
void FakePlatformFullScreenAd::Close() {
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        handler = onClosed_;
    }
    if (handler) handler();
}

void FakePlatformFullScreenAd::FailToDisplay() {
    std::function<void(const platform::AdError&)> handler;
    {
        std::lock_guard lock(mutex_);
        handler = onFailed_;
    }
    if (handler) handler(platform::AdError{1, "display failed"});
}

// Does not check that the ad was shown; it needs only a handler from the rewarded Show.
void FakePlatformFullScreenAd::EarnReward() {
    std::function<void(const platform::Reward&)> handler;
    {
        std::lock_guard lock(mutex_);
        handler = onReward_;
    }
    if (handler) handler(platform::Reward{"coins", 1});
}

bool FakePlatformFullScreenAd::HasClosedHandler() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(onClosed_);
}

void FakeBannerViewAd::SetOnBannerAdLoaded(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    onLoaded_ = std::move(handler);
}

void FakeBannerViewAd::SetOnBannerAdLoadFailed(
    std::function<void(const platform::LoadAdError&)> handler) {
    std::lock_guard lock(mutex_);
    onFailed_ = std::move(handler);
}

void FakeBannerViewAd::RaiseLoaded() {
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        handler = onLoaded_;
    }
    if (handler) handler();
}

void FakeBannerViewAd::RaiseFailed(int code, const std::string& message) {
    std::function<void(const platform::LoadAdError&)> handler;
    {
        std::lock_guard lock(mutex_);
        handler = onFailed_;
    }
    if (handler) handler(platform::LoadAdError{code, message});
}

bool FakeBannerViewAd::HasLoadedHandler() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(onLoaded_);
}

// One callback is held, so a second call before completion replaces the first.
void FakePrimaryAdSdk::Initialize(
    std::function<void(const platform::InitializationStatus&)> onComplete) {
    std::lock_guard lock(mutex_);
    initializeCalled_ = true;
    onInitialized_ = std::move(onComplete);
    calls_.push_back("initialize");
}

void FakePrimaryAdSdk::CompleteInitialization() {
    std::function<void(const platform::InitializationStatus&)> handler;
    {
        std::lock_guard lock(mutex_);
        // Taking the handler out makes a second completion do nothing until Initialize is called
        // again.
        handler = std::exchange(onInitialized_, nullptr);
    }
    if (handler) handler(platform::InitializationStatus{});
}

bool FakePrimaryAdSdk::InitializeCalled() const {
    std::lock_guard lock(mutex_);
    return initializeCalled_;
}

void FakePrimaryAdSdk::Load(platform::FullScreenAdKind kind, const std::string& adUnitId,
                            const platform::AdRequest&,
                            platform::FullScreenAdLoadCallback onComplete) {
    std::lock_guard lock(mutex_);
    pending_.push_back({kind, adUnitId, std::move(onComplete)});
    calls_.push_back(std::string("load ") + platform::FullScreenAdKindName(kind) + " " + adUnitId);
}

// Requests sit in arrival order, so the first match is the oldest. With kinds X, Y, X waiting,
// taking Y leaves both X in order, and taking Y again throws. The request is moved out before
// erase destroys its slot.
FakePrimaryAdSdk::LoadRequest FakePrimaryAdSdk::TakeOldest(platform::FullScreenAdKind kind) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [kind](const LoadRequest& r) { return r.kind == kind; });
    if (it == pending_.end()) throw std::logic_error("no pending load of that kind");
    LoadRequest request = std::move(*it);
    pending_.erase(it);
    return request;
}

std::shared_ptr<FakePlatformFullScreenAd> FakePrimaryAdSdk::Fill(platform::FullScreenAdKind kind) {
    auto request = TakeOldest(kind);
    auto ad = std::make_shared<FakePlatformFullScreenAd>(kind);
    // TakeOldest has released the lock by now, so the callback may start the next load at once.
    request.onComplete(ad, nullptr);
    return ad;
}

void FakePrimaryAdSdk::Fail(platform::FullScreenAdKind kind, int code, const std::string& message) {
    auto request = TakeOldest(kind);
    // Lives only for this call, so a callback that needs the error later must copy it.
    platform::LoadAdError error{code, message};
    request.onComplete(nullptr, &error);
}

int FakePrimaryAdSdk::PendingLoads(platform::FullScreenAdKind kind) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(pending_.begin(), pending_.end(),
                                          [kind](const LoadRequest& r) { return r.kind == kind; }));
}

// Counts loads ever requested, answered or not: after two loads and one Fill this gives 2 while
// PendingLoads gives 1. The trailing space in the prefix stops a kind whose name merely begins
// with this one from matching.
int FakePrimaryAdSdk::LoadsOf(platform::FullScreenAdKind kind) const {
    const std::string prefix = std::string("load ") + platform::FullScreenAdKindName(kind) + " ";
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const std::string& c) {
        return c.rfind(prefix, 0) == 0;
    }));
}

std::shared_ptr<platform::BannerView> FakePrimaryAdSdk::CreateBannerView(
    const std::string& adUnitId, platform::AdSize size, platform::AdPosition position) {
    std::lock_guard lock(mutex_);
    std::shared_ptr<FakeBannerViewAd> view;
    // Only the newest banner is considered. A reused view keeps its id, load count and handlers,
    // and appears in the list again; just the two flags are reset.
    if (reuseDestroyedBannerViews && !banners_.empty() && banners_.back()->destroyed) {
        view = banners_.back();
        view->destroyed = false;
        view->visible = false;
    } else {
        view = std::make_shared<FakeBannerViewAd>(adUnitId);
    }
    banners_.push_back(view);
    // A 320 by 50 view at the bottom logs "banner <id> 320x50 bottom"; a position other than
    // Bottom is logged as top.
    calls_.push_back("banner " + adUnitId + " " + std::to_string(size.width) + "x" +
                     std::to_string(size.height) +
                     (position == platform::AdPosition::Bottom ? " bottom" : " top"));
    return view;
}

std::shared_ptr<platform::NativeAdLoader> FakePrimaryAdSdk::CreateNativeAdLoader(
    const std::string& adUnitId) {
    std::lock_guard lock(mutex_);
    calls_.push_back("native " + adUnitId);
    auto loader = std::make_shared<FakeNativeAdLoader>();
    nativeLoaders_.push_back(loader);
    return loader;
}

std::vector<std::shared_ptr<FakeNativeAdLoader>> FakePrimaryAdSdk::NativeLoaders() const {
    std::lock_guard lock(mutex_);
    // The list is a copy, but its loaders are the same objects the ad code holds, so events raised
    // on them reach it.
    return nativeLoaders_;
}

std::shared_ptr<FakeBannerViewAd> FakePrimaryAdSdk::LastBanner() const {
    std::lock_guard lock(mutex_);
    return banners_.empty() ? nullptr : banners_.back();
}

std::vector<std::string> FakePrimaryAdSdk::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

}  // namespace fakes
