#pragma once

#include <memory>
#include <string>

#include "platform/ads/desktop_ad_context.h"
#include "platform/ads/desktop_native_ad_loader.h"
#include "platform/ads/primary_ad_sdk.h"

namespace platform {

// The primary network's stand-in: answers from the scenario after each unit's latency, on its
// own worker thread, as the phone SDK answers on a thread of its own.
class DesktopPrimaryAdSdk : public PrimaryAdSdk {
  public:
    explicit DesktopPrimaryAdSdk(DesktopAdContext& context);
    ~DesktopPrimaryAdSdk() override;

    void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    void Load(FullScreenAdKind kind, const std::string& adUnitId, const AdRequest& request,
              FullScreenAdLoadCallback onComplete) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<NativeAdLoader> CreateNativeAdLoader(const std::string& adUnitId) override;
    void PostToMainThread(std::function<void()> action) override;

    // The outcome a load meets: offline every load fails with the network-error code, with
    // ads off every one answers no fill.
    static AdOutcome Answer(const DesktopAdContext& context, AdOutcome scripted);
    static const char* UnitName(FullScreenAdKind kind);

  private:
    DesktopAdContext& context_;
    AdOutcomeSequence outcomes_;
    int bannerViews_ = 0;
    // What every native loader shares: the inventory, the answers, the worker.
    std::shared_ptr<NativeAdSupply> native_;
    // Declared last, so it stops first: nothing it runs outlives the members above.
    SdkWorker worker_;
};

}  // namespace platform
