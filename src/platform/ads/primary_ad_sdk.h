#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ad_request.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/full_screen_ad.h"
#include "platform/ads/native_ad_loader.h"

namespace platform {

// The primary ad network's SDK as the app's units use it. Completion handlers and ad events
// may run on a thread of the SDK's own; PostToMainThread hands work back.
class PrimaryAdSdk {
  public:
    virtual ~PrimaryAdSdk() = default;

    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    virtual void Load(FullScreenAdKind kind, const std::string& adUnitId, const AdRequest& request,
                      FullScreenAdLoadCallback onComplete) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::shared_ptr<NativeAdLoader> CreateNativeAdLoader(const std::string& adUnitId) = 0;

    // The main-thread dispatcher: runs `action` at its next per-frame pass.
    virtual void PostToMainThread(std::function<void()> action) = 0;
};

}  // namespace platform
