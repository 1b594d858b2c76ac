#pragma once

#include <memory>
#include <string>

#include "ads/admob/admob_full_screen_ad.h"

namespace app {

// The AdMob rewarded unit. It reports Watched when the reward is earned, which may be before
// the user closes the ad, or (on some networks) just after the close: a close waits
// kRewardGracePasses main-thread passes for the reward before it reports NotWatched, so the
// ads controller always leaves its show state and a late reward is not lost.
class RewardAd final : public AdmobFullScreenAd<IRewardAd> {
  public:
    RewardAd(std::string adId, AdmobController& admobController);

  protected:
    void OnLoaded(std::shared_ptr<platform::FullScreenAd> ad) override;
    void StartShow(platform::FullScreenAd& ad) override;

  private:
    // Main thread: the reward of the show `reported` belongs to.
    void HandleUserEarnedReward(const std::shared_ptr<bool>& reported);
    void OnClosedWithoutReward(const std::shared_ptr<bool>& reported, int passesLeft);

    static constexpr int kRewardGracePasses = 2;

    // Whether the current show has reported; replaced at every show.
    std::shared_ptr<bool> _showReported;
};

}  // namespace app
