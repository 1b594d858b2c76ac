#pragma once

#include <string>
#include <vector>

#include "platform/ads/secondary_ad_sdk.h"

namespace fakes {

// The second network: calls back on the calling (main) thread when the test says so.
class FakeSecondaryAdSdk : public platform::SecondaryAdSdk {
  public:
    void Initialize(const std::string& gameId, bool testMode,
                    platform::SecondaryInitializationListener* listener) override;
    bool IsInitialized() const override { return initialized; }
    void Load(const std::string& placementId, platform::SecondaryLoadListener* listener) override;
    void Show(const std::string& placementId, platform::SecondaryShowListener* listener) override;
    void SetBannerPosition(platform::SecondaryBannerPosition position) override;
    void LoadBanner(const std::string& placementId,
                    platform::SecondaryBannerLoadOptions options) override;
    void ShowBanner(const std::string& placementId) override;
    void HideBanner(bool destroy) override;

    // The start's outcome.
    void CompleteStart();
    void FailStart(platform::SecondaryInitializationError error, const std::string& message);
    // Answers the last load / show / banner load.
    void LoadSucceeds();
    void LoadFails(const std::string& message);
    void ShowCompletes(platform::SecondaryShowCompletionState state);
    void ShowFails(platform::SecondaryShowError error, const std::string& message);
    void BannerLoads();
    void BannerFails(const std::string& message);

    bool initialized = false;
    std::string gameId;
    bool testMode = false;
    int starts = 0;
    bool bannerVisible = false;
    bool bannerDestroyed = false;
    // "init", "load <placement>", "show <placement>", "position bottom", "banner load ...",
    // "banner show ...", "banner hide", in call order.
    std::vector<std::string> calls;

  private:
    platform::SecondaryInitializationListener* initListener_ = nullptr;
    std::string lastPlacement_;
    platform::SecondaryLoadListener* loadListener_ = nullptr;
    platform::SecondaryShowListener* showListener_ = nullptr;
    platform::SecondaryBannerLoadOptions bannerOptions_;
};

}  // namespace fakes
