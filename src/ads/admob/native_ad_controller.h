#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/admob/request_retry_delayer.h"
#include "engine/task.h"
#include "platform/ads/native_ad_loader.h"

namespace app {

class NativeComponentsContainer;

// What the native unit reads of the network controller that owns it.
class NativeAdNetwork {
  public:
    virtual ~NativeAdNetwork() = default;
    virtual bool IsInitialized() const = 0;
    virtual std::int32_t NativePoolSize() const = 0;
    virtual std::uint32_t NativeDisablerLayer() const = 0;
    virtual std::shared_ptr<platform::NativeAdLoader> CreateNativeAdLoader(
        const std::string& adUnitId) = 0;
    // The SDK's main-thread dispatcher.
    virtual void PostToMainThread(std::function<void()> action) = 0;
};

// The AdMob native unit: a queue of loaded native ads and a list of views waiting for one,
// paired as soon as both exist, newest view with oldest ad.
class NativeAdController {
  public:
    NativeAdController(std::string adId, NativeAdNetwork& admobController);
    ~NativeAdController();
    NativeAdController(const NativeAdController&) = delete;
    NativeAdController& operator=(const NativeAdController&) = delete;

    // Requests one native ad unless the id is empty, the network has not started, the pool
    // is full, a load is on its way or the network has answered no fill. Main thread.
    void LoadAd();
    // Main thread.
    void AddFreeContainer(NativeComponentsContainer& container);
    void RemoveFreeContainer(NativeComponentsContainer& container);
    // Fills the newest waiting view with the oldest loaded ad, then loads a replacement.
    void SetFreeFillToFreeContainer();

    // The loader's events, on the main thread: the loader's subscriptions hand them over
    // whole through the dispatcher, so the queue and the flags have one thread only.
    void OnLoaded(std::shared_ptr<platform::NativeAd> nativeAd);
    void OnFailedToLoad(const platform::LoadAdError& error);

    bool HasFreeLoadedNativeAd() const;
    bool IsLoading() const;
    bool IsRecieveNoFill() const;
    std::size_t FreeContainerCount() const { return _freeContainers.size(); }
    std::size_t FreeLoadedNativeCount() const;
    const RequestRetryDelayer& RetryDelayer() const { return _retryDelayer; }
    const NativeAdNetwork& Network() const { return _admobController; }
    const std::string& AdId() const { return _adId; }

    // The unit the native ad views reach, or null when no network side runs.
    static NativeAdController* Current();

  private:
    static engine::Task<void> RetryAfterDelay(std::weak_ptr<NativeAdController*> self);

    RequestRetryDelayer _retryDelayer{3};
    std::vector<engine::Ref<NativeComponentsContainer>> _freeContainers;
    std::string _adId;
    NativeAdNetwork& _admobController;
    std::deque<std::shared_ptr<platform::NativeAd>> _freeLoadedNative;
    bool _isLoading = false;
    bool _isRecieveNoFill = false;
    // Loader events and posted steps reach the unit only while it lives.
    std::shared_ptr<NativeAdController*> _self;
    NativeAdController* _previous = nullptr;
};

}  // namespace app
