#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/dispatcher.h"
#include "platform/ads/primary_ad_sdk.h"

namespace fakes {

// Runs `fn` on a new thread and waits for it: an SDK calling back from its own thread.
void OnWorkerThread(const std::function<void()>& fn);

// A held full-screen ad whose events the test raises (from any thread).
class FakePlatformFullScreenAd : public platform::FullScreenAd {
  public:
    explicit FakePlatformFullScreenAd(platform::FullScreenAdKind kind) : kind_(kind) {}

    platform::FullScreenAdKind Kind() const override { return kind_; }
    bool CanShowAd() const override { return canShow && !destroyed; }
    void Show() override { ++shows; }
    void Show(std::function<void(const platform::Reward&)> onReward) override;
    void Destroy() override { destroyed = true; }
    void SetOnAdFullScreenContentClosed(std::function<void()> handler) override;
    void SetOnAdFullScreenContentFailed(
        std::function<void(const platform::AdError&)> handler) override;

    // Raise the events as the SDK would; each does nothing without a handler.
    void Close();
    void FailToDisplay();
    void EarnReward();
    bool HasClosedHandler() const;

    std::atomic<bool> canShow{true};
    std::atomic<bool> destroyed{false};
    std::atomic<int> shows{0};

  private:
    platform::FullScreenAdKind kind_;
    mutable std::mutex mutex_;
    std::function<void()> onClosed_;
    std::function<void(const platform::AdError&)> onFailed_;
    std::function<void(const platform::Reward&)> onReward_;
};

class FakeBannerViewAd : public platform::BannerView {
  public:
    explicit FakeBannerViewAd(std::string id) : id(std::move(id)) {}
    void LoadAd(const platform::AdRequest&) override { ++loads; }
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    void Destroy() override { destroyed = true; }
    void SetOnBannerAdLoaded(std::function<void()> handler) override;
    void SetOnBannerAdLoadFailed(
        std::function<void(const platform::LoadAdError&)> handler) override;

    void RaiseLoaded();
    void RaiseFailed(int code, const std::string& message);
    bool HasLoadedHandler() const;

    const std::string id;
    std::atomic<int> loads{0};
    std::atomic<bool> visible{false};
    std::atomic<bool> destroyed{false};

  private:
    mutable std::mutex mutex_;
    std::function<void()> onLoaded_;
    std::function<void(const platform::LoadAdError&)> onFailed_;
};

// The primary network: the test completes the start and each load, on the calling thread or
// on a worker; main-thread posts go to the given dispatcher.
class FakePrimaryAdSdk : public platform::PrimaryAdSdk {
  public:
    struct LoadRequest {
        platform::FullScreenAdKind kind;
        std::string adUnitId;
        platform::FullScreenAdLoadCallback onComplete;
    };

    explicit FakePrimaryAdSdk(engine::MainThreadDispatcher& dispatcher) : dispatcher_(dispatcher) {}

    void Initialize(std::function<void(const platform::InitializationStatus&)> onComplete) override;
    void Load(platform::FullScreenAdKind kind, const std::string& adUnitId,
              const platform::AdRequest& request,
              platform::FullScreenAdLoadCallback onComplete) override;
    std::shared_ptr<platform::BannerView> CreateBannerView(const std::string& adUnitId,
                                                           platform::AdSize size,
                                                           platform::AdPosition position) override;
    std::shared_ptr<platform::NativeAdLoader> CreateNativeAdLoader(
        const std::string& adUnitId) override;
    void PostToMainThread(std::function<void()> action) override {
        dispatcher_.Post(std::move(action));
    }

    // The start reports completion (on the calling thread).
    void CompleteInitialization();
    bool InitializeCalled() const;
    // The oldest unanswered load of `kind`, answered with a new ad (returned) or an error.
    std::shared_ptr<FakePlatformFullScreenAd> Fill(platform::FullScreenAdKind kind);
    void Fail(platform::FullScreenAdKind kind, int code, const std::string& message);
    int PendingLoads(platform::FullScreenAdKind kind) const;
    int LoadsOf(platform::FullScreenAdKind kind) const;
    std::shared_ptr<FakeBannerViewAd> LastBanner() const;
    // The native loaders made, in order (their events are raised by the test).
    std::vector<std::shared_ptr<class FakeNativeAdLoader>> NativeLoaders() const;
    // "load <kind> <id>", "banner <id>", "native <id>", "initialize", in call order.
    std::vector<std::string> Calls() const;
    // A new banner view reuses the last destroyed one's object, as an allocator may reuse
    // its address.
    bool reuseDestroyedBannerViews = false;

  private:
    LoadRequest TakeOldest(platform::FullScreenAdKind kind);

    engine::MainThreadDispatcher& dispatcher_;
    mutable std::mutex mutex_;
    std::function<void(const platform::InitializationStatus&)> onInitialized_;
    bool initializeCalled_ = false;
    std::vector<LoadRequest> pending_;
    std::vector<std::shared_ptr<FakeBannerViewAd>> banners_;
    std::vector<std::shared_ptr<class FakeNativeAdLoader>> nativeLoaders_;
    std::vector<std::string> calls_;
};

}  // namespace fakes
