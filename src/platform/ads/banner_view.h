#pragma once

#include <functional>

#include "platform/ads/ad_request.h"

namespace platform {

// The network's standard banner: 320 x 50 density-independent points.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {}; }
};

enum class AdPosition { Bottom, Top };

// A primary-network banner view, created hidden-until-loaded at its position. Its events may
// be raised on any thread.
class BannerView {
  public:
    virtual ~BannerView() = default;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;

    // One handler each; an empty one unsubscribes.
    virtual void SetOnBannerAdLoaded(std::function<void()> handler) = 0;
    virtual void SetOnBannerAdLoadFailed(std::function<void(const LoadAdError&)> handler) = 0;
};

}  // namespace platform
