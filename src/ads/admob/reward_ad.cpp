#include "ads/admob/reward_ad.h"

#include <utility>

namespace app {

RewardAd::RewardAd(std::string adId, AdmobController& admobController)
    : AdmobFullScreenAd(platform::FullScreenAdKind::Rewarded,
                        "Admob reward ad LoadAdError message is ", std::move(adId),
                        admobController) {}

void RewardAd::OnLoaded(std::shared_ptr<platform::FullScreenAd> ad) {
    _retryDelayer.Reset();
    _ad = std::move(ad);
    auto handle = Weak();
    // The error itself is not read.
    _ad->SetOnAdFullScreenContentFailed([handle, &sdk = Sdk()](const platform::AdError&) {
        sdk.PostToMainThread([handle] {
            if (auto* unit = static_cast<RewardAd*>(SelfHandle<Self>::Get(handle))) {
                if (unit->_showReported) *unit->_showReported = true;
                unit->OnAdResult(AdsResult::Error);
                unit->LoadAd();
            }
        });
    });
    _ad->SetOnAdFullScreenContentClosed([handle, &sdk = Sdk()] {
        sdk.PostToMainThread([handle] {
            if (auto* unit = static_cast<RewardAd*>(SelfHandle<Self>::Get(handle))) {
                unit->OnClosedWithoutReward(unit->_showReported, kRewardGracePasses);
            }
        });
    });
}

void RewardAd::StartShow(platform::FullScreenAd& ad) {
    // The reward callback keeps its own show's flag, so a late reward cannot mark a newer show.
    auto reported = std::make_shared<bool>(false);
    _showReported = reported;
    auto handle = Weak();
    ad.Show([handle, reported, &sdk = Sdk()](const platform::Reward&) {
        // The reward's type and amount are not read.
        sdk.PostToMainThread([handle, reported] {
            if (auto* unit = static_cast<RewardAd*>(SelfHandle<Self>::Get(handle))) {
                unit->HandleUserEarnedReward(reported);
            }
        });
    });
}

void RewardAd::HandleUserEarnedReward(const std::shared_ptr<bool>& reported) {
    if (*reported) return;
    *reported = true;
    OnAdResult(AdsResult::Watched);
    // Releases the held ad while it may still be on screen; the SDK keeps it there until the
    // user closes it.
    LoadAd();
}

void RewardAd::OnClosedWithoutReward(const std::shared_ptr<bool>& reported, int passesLeft) {
    if (!reported || *reported) return;
    if (passesLeft > 0) {
        // The reward posted from the SDK's thread just after the close lands in between.
        auto handle = Weak();
        Sdk().PostToMainThread([handle, reported, passesLeft] {
            if (auto* unit = static_cast<RewardAd*>(SelfHandle<Self>::Get(handle))) {
                unit->OnClosedWithoutReward(reported, passesLeft - 1);
            }
        });
        return;
    }
    *reported = true;
    OnAdResult(AdsResult::NotWatched);
    LoadAd();
}

}  // namespace app
