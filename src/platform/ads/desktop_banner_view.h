#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ads/banner_view.h"
#include "platform/ads/desktop_ad_context.h"

namespace platform {

// A stand-in primary-network banner view: loads on the SDK's worker after the unit's latency
// with the scenario's next outcome, and raises its events there. It stays hidden until shown.
class DesktopBannerView : public BannerView,
                          public std::enable_shared_from_this<DesktopBannerView> {
  public:
    DesktopBannerView(std::string owner, DesktopAdContext& context, SdkWorker& worker,
                      AdOutcomeSequence& outcomes);

    void LoadAd(const AdRequest& request) override;
    void Show() override;
    void Hide() override;
    void Destroy() override;
    void SetOnBannerAdLoaded(std::function<void()> handler) override;
    void SetOnBannerAdLoadFailed(std::function<void(const LoadAdError&)> handler) override;

  private:
    std::string owner_;
    DesktopAdContext& context_;
    SdkWorker& worker_;
    AdOutcomeSequence& outcomes_;
    std::atomic<bool> destroyed_{false};
    std::atomic<bool> loaded_{false};
    std::mutex mutex_;
    std::function<void()> onLoaded_;
    std::function<void(const LoadAdError&)> onFailed_;
};

}  // namespace platform
