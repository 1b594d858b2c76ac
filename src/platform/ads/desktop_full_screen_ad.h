#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/ads/desktop_ad_context.h"
#include "platform/ads/full_screen_ad.h"

namespace platform {

// A loaded stand-in full-screen ad of the primary network. Its events are raised on the SDK's
// worker. Destroying it stops its events, but one on screen stays until the user closes it.
class DesktopFullScreenAd : public FullScreenAd,
                            public std::enable_shared_from_this<DesktopFullScreenAd> {
  public:
    DesktopFullScreenAd(FullScreenAdKind kind, bool displayFails, DesktopAdContext& context,
                        SdkWorker& worker);

    FullScreenAdKind Kind() const override { return kind_; }
    bool CanShowAd() const override { return !destroyed_ && !shown_; }
    void Show() override;
    void Show(std::function<void(const Reward&)> onReward) override;
    void Destroy() override { destroyed_ = true; }
    void SetOnAdFullScreenContentClosed(std::function<void()> handler) override;
    void SetOnAdFullScreenContentFailed(std::function<void(const AdError&)> handler) override;

    bool IsDestroyed() const { return destroyed_; }

  private:
    void Raise(const std::function<void()>& event);

    FullScreenAdKind kind_;
    bool displayFails_;
    DesktopAdContext& context_;
    SdkWorker& worker_;
    std::atomic<bool> destroyed_{false};
    std::atomic<bool> shown_{false};
    std::mutex mutex_;
    std::function<void()> onClosed_;
    std::function<void(const AdError&)> onFailed_;
    std::function<void(const Reward&)> onReward_;
};

}  // namespace platform
