#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/ads/desktop_ad_context.h"
#include "platform/ads/secondary_ad_sdk.h"

namespace platform {

// The second network's stand-in: waits each latency on its worker and calls every listener
// back on the main thread, as that network's SDK does.
class DesktopSecondaryAdSdk : public SecondaryAdSdk {
  public:
    explicit DesktopSecondaryAdSdk(DesktopAdContext& context);
    ~DesktopSecondaryAdSdk() override;

    void Initialize(const std::string& gameId, bool testMode,
                    SecondaryInitializationListener* listener) override;
    bool IsInitialized() const override;
    void Load(const std::string& placementId, SecondaryLoadListener* listener) override;
    void Show(const std::string& placementId, SecondaryShowListener* listener) override;
    void SetBannerPosition(SecondaryBannerPosition position) override;
    void LoadBanner(const std::string& placementId, SecondaryBannerLoadOptions options) override;
    void ShowBanner(const std::string& placementId) override;
    void HideBanner(bool destroy) override;

  private:
    static const char* UnitOf(const std::string& placementId);
    // Runs `action` on the main thread after `delayMs` of real time.
    void Later(std::function<void()> action, std::int32_t delayMs);

    DesktopAdContext& context_;
    AdOutcomeSequence outcomes_;
    // Main thread only.
    bool initialized_ = false;
    std::map<std::string, bool> loaded_;  // placement -> its display fails
    bool bannerLoaded_ = false;
    SdkWorker worker_;
};

}  // namespace platform
