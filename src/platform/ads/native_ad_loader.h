#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_request.h"
#include "platform/ads/native_ad.h"

namespace platform {

// Requests native ads for one ad-unit id; its events may be raised on any thread.
class NativeAdLoader {
  public:
    virtual ~NativeAdLoader() = default;
    virtual void SetOnNativeAdLoaded(std::function<void(std::shared_ptr<NativeAd>)> handler) = 0;
    virtual void SetOnAdFailedToLoad(std::function<void(const LoadAdError&)> handler) = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
};

}  // namespace platform
