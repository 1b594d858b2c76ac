#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/render.h"
#include "platform/ads/native_ad_inventory.h"
#include "platform/ads/native_ad_loader.h"

namespace platform {

class NativeAdTracker;

// How the stand-in answers one native load.
struct NativeLoadAnswer {
    enum class Kind { Fill, Error, Never };
    Kind kind = Kind::Fill;
    LoadAdError error;  // Error only
    std::int32_t latencyMs = 0;
};

// What every native loader of the stand-in shares; lives as long as the SDK stand-in.
struct NativeAdSupply {
    NativeAdInventory inventory;
    std::string assetsRoot;
    std::weak_ptr<NativeAdTracker> tracker;
    // Main thread, at each load: the language of the ad's texts and the answer to give.
    std::function<std::string()> language;
    std::function<NativeLoadAnswer()> answer;
    // Runs an action on the SDK's own thread after a delay of real time.
    std::function<void(std::function<void()>, std::int32_t delayMs)> toWorker;
    // Pictures shared by every ad; filled and read at LoadAd, on the main thread.
    std::map<std::string, std::shared_ptr<engine::Texture2D>> textures;
    // Creatives are handed out in turn, round the inventory.
    std::atomic<std::uint32_t> next{0};
    std::atomic<std::uint32_t> served{0};
};

// The primary network's native loader stand-in: each load answers from the scenario after
// its latency, on the SDK's thread, with the next creative of the inventory.
class DesktopNativeAdLoader : public NativeAdLoader,
                              public std::enable_shared_from_this<DesktopNativeAdLoader> {
  public:
    DesktopNativeAdLoader(std::string adUnitId, std::shared_ptr<NativeAdSupply> supply);

    void SetOnNativeAdLoaded(std::function<void(std::shared_ptr<NativeAd>)> handler) override;
    void SetOnAdFailedToLoad(std::function<void(const LoadAdError&)> handler) override;
    // Main thread. The loader keeps itself alive until its answer has been raised.
    void LoadAd(const AdRequest& request) override;

  private:
    void Raise(const std::shared_ptr<NativeAd>& ad, const LoadAdError* error);

    std::string adUnitId_;
    std::shared_ptr<NativeAdSupply> supply_;
    std::mutex mutex_;
    std::function<void(std::shared_ptr<NativeAd>)> onLoaded_;
    std::function<void(const LoadAdError&)> onFailed_;
};

}  // namespace platform
