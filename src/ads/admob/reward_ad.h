#pragma once

#include <memory>
#include <string>

#include "ads/admob/admob_full_screen_ad.h"

namespace app {

// The AdMob rewarded unit. It reports Watched when the reward is earned, which may be before
// the user closes the ad; a close before any report for that show reports NotWatched, so the
// ads controller always leaves its show state.
class RewardAd final : public AdmobFullScreenAd<IRewardAd> {
  public:
    RewardAd(std::string adId, AdmobController& admobController);

  protected:
    void OnLoaded(std::shared_ptr<platform::FullScreenAd> ad) override;
    void StartShow(platform::FullScreenAd& ad) override;

  private:
    // Main thread: the reward of the show `reported` belongs to.
    void HandleUserEarnedReward(const std::shared_ptr<bool>& reported);
    void OnClosedWithoutReward(const std::shared_ptr<bool>& reported);

    // Whether the current show has reported; replaced at every show.
    std::shared_ptr<bool> _showReported;
};

}  // namespace app
