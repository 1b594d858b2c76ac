#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/ads/ad_display.h"
#include "platform/ads/ad_request.h"
#include "platform/ads/ad_scenario.h"
#include "platform/ads/native_ad_inventory.h"
#include "platform/ads/sdk_worker.h"
#include "platform/reachability.h"

namespace platform {

// What the desktop stand-in SDKs share: the scenario, the inventory, where they draw, the
// hand-over to the main thread and the network's reachability. Everything referenced must
// outlive the stand-ins; the worker is their own thread.
struct DesktopAdContext {
    const AdScenario* scenario = nullptr;
    const AdInventory* inventory = nullptr;
    AdDisplay* display = nullptr;
    MainThreadPoster postToMain;
    const Reachability* reachability = nullptr;  // NotReachable: every load fails
    bool adsOff = false;                         // every load answers no fill at once
    // Native ads: the inventory, the folder its pictures are in, who counts their impressions
    // and clicks (may be empty), and the language of their texts (main thread).
    const NativeAdInventory* nativeInventory = nullptr;
    std::string assetsRoot;
    std::weak_ptr<class NativeAdTracker> nativeTracker;
    std::function<std::string()> language;

    bool Offline() const {
        return reachability && reachability->Current() == NetworkReachability::NotReachable;
    }
    // The next full-screen picture, round the inventory.
    std::string NextPicture();

  private:
    std::atomic<std::uint32_t> nextPicture_{0};
};

}  // namespace platform
