#pragma once

#include <string>

#include "ads/ad_contracts.h"
#include "ads/ad_event.h"
#include "platform/ads/secondary_ad_sdk.h"

namespace app::SecondaryAds {

// The second network's banner: reports its first load once, and nothing after; Show and Hide
// act on the SDK's banner whatever the unit's state.
class BannerAd final : public IBannerAd {
  public:
    static constexpr const char* PlacementId = "Banner_Android";

    explicit BannerAd(platform::SecondaryAdSdk& sdk);

    BannerSubscription SubscribeOnLoadedEvent(BannerLoadedHandler handler) override;
    void UnsubscribeOnLoadedEvent(BannerSubscription subscription) override;
    void Show() override;
    void Hide() override;

    // Called by the controller only.
    void LoadAd();
    bool IsBannerLoaded() const { return _isLoaded; }

  private:
    void OnLoaded();
    void OnFailedToLoad(const std::string& message);

    platform::SecondaryAdSdk& _sdk;
    bool _isLoaded = false;
    AdEvent<IBannerAd&> OnLoadedEvent;
};

}  // namespace app::SecondaryAds
