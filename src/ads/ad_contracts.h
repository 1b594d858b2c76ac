#pragma once

#include <cstdint>
#include <functional>

#include "ads/ads_result.h"

namespace app {

// The full-screen source contracts. Guarantees the controller and the waterfalls rely on:
// - ShowAd keeps `callback` (replacing an earlier one). If it can show now it starts the show
//   and later reports exactly one result on the main thread; otherwise it reports NotReady
//   before returning. After reporting it drops the callback.
// - IsLoaded is true exactly when ShowAd would start a show now.
// - LoadAd starts a load if the source's own guards allow it; sources load themselves, the
//   controller and the waterfalls never call it.

class IInterAd {
  public:
    virtual ~IInterAd() = default;
    virtual void ShowAd(AdsResultCallback callback) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void LoadAd() = 0;
};

class IRewardAd {
  public:
    virtual ~IRewardAd() = default;
    virtual void ShowAd(AdsResultCallback callback) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void LoadAd() = 0;
};

class IAppOpenAd {
  public:
    virtual ~IAppOpenAd() = default;
    virtual void ShowAd(AdsResultCallback callback) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void LoadAd() = 0;
    // True while the source holds an ad or may still get one (loading, waiting to retry, its
    // network not started yet); false once it has stopped for the run, as after no fill. The
    // start's loading bar only waits for an app-open ad that can still come.
    virtual bool MayStillLoad() const = 0;
};

class IBannerAd;

// Receives the banner that raised OnLoadedEvent.
using BannerLoadedHandler = std::function<void(IBannerAd&)>;
using BannerSubscription = std::uint64_t;

// The banner contract. OnLoadedEvent is raised on the main thread, with the banner itself,
// when it has loaded and can be shown. Show and Hide act at once, in any order and any number
// of times; Hide keeps the banner loaded.
class IBannerAd {
  public:
    virtual ~IBannerAd() = default;
    // Subscribe to OnLoadedEvent; the returned id unsubscribes.
    virtual BannerSubscription SubscribeOnLoadedEvent(BannerLoadedHandler handler) = 0;
    // Must be safe to call from inside the handler while the event is being raised.
    virtual void UnsubscribeOnLoadedEvent(BannerSubscription subscription) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

}  // namespace app
