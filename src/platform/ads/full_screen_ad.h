#pragma once

#include <functional>
#include <memory>

#include "platform/ads/ad_request.h"

namespace platform {

enum class FullScreenAdKind { Interstitial, Rewarded, AppOpen };

const char* FullScreenAdKindName(FullScreenAdKind kind);

// One loaded full-screen ad of the primary network. Its events may be raised on any thread.
// Handlers are set once, after the load; a destroyed ad raises nothing more, but one that is
// still on screen stays there until the user closes it.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;

    virtual FullScreenAdKind Kind() const = 0;
    virtual bool CanShowAd() const = 0;
    // Interstitial and app-open ads.
    virtual void Show() = 0;
    // Rewarded ads: `onReward` is called when the user has earned the reward.
    virtual void Show(std::function<void(const Reward&)> onReward) = 0;
    virtual void Destroy() = 0;

    virtual void SetOnAdFullScreenContentClosed(std::function<void()> handler) = 0;
    virtual void SetOnAdFullScreenContentFailed(std::function<void(const AdError&)> handler) = 0;
};

// Completion of a full-screen load: the ad, or null with an error.
using FullScreenAdLoadCallback =
    std::function<void(std::shared_ptr<FullScreenAd>, const LoadAdError*)>;

}  // namespace platform
