/*
 * Wraps the SDK's banner calls and turns its load callback into a one-time event for subscribers.
 * LoadAd hands the SDK two callbacks, and a successful one passes through OnLoaded to
 * OnLoadedEvent.
 */
#include "ads/secondary/banner_ad.h"

#include <utility>

#include "ads/secondary/secondary_ads_log.h"

namespace app::SecondaryAds {

BannerAd::BannerAd(platform::SecondaryAdSdk& sdk) : _sdk(sdk) {}

BannerSubscription BannerAd::SubscribeOnLoadedEvent(BannerLoadedHandler handler) {
    return OnLoadedEvent.Subscribe(std::move(handler));
}

void BannerAd::UnsubscribeOnLoadedEvent(BannerSubscription subscription) {
    OnLoadedEvent.Unsubscribe(subscription);
}

void BannerAd::LoadAd() {
    if (!_sdk.IsInitialized()) return;
    platform::SecondaryBannerLoadOptions options;
    // Both callbacks capture this, so the unit must stay alive while a load is pending.
    options.loadCallback = [this] { OnLoaded(); };
    options.errorCallback = [this](const std::string& message) { OnFailedToLoad(message); };
    _sdk.SetBannerPosition(platform::SecondaryBannerPosition::BottomCenter);
    _sdk.LoadBanner(PlacementId, std::move(options));
}

void BannerAd::OnLoaded() {
    // A banner that loads again stops here, so subscribers hear of the first load only.
    if (_isLoaded) return;
    OnLoadedEvent.Raise(*this);
    _isLoaded = true;
}

void BannerAd::OnFailedToLoad(const std::string& message) {
    LogLine("banner ad failed to load: " + message);
}

void BannerAd::Show() {
    _sdk.ShowBanner(PlacementId);
}

void BannerAd::Hide() {
    _sdk.HideBanner(false);
}

}  // namespace app::SecondaryAds
