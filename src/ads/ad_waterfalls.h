#pragma once

#include <exception>
#include <memory>
#include <vector>

#include "ads/ad_contracts.h"

namespace app {

// Sources of one full-screen kind in the order added; the first loaded one serves. The
// waterfall does not own its sources: the network controllers do, for the life of the app.
template <class Source>
class FullScreenAdWaterfall {
  public:
    void AddLastToWaterfall(Source& source) { _sources.push_back(&source); }

    // The first source, front to back, whose IsLoaded answers true; the ones behind it are not
    // asked. nullptr when none is loaded.
    Source* GetLoadedAd() const {
        for (Source* source : _sources) {
            if (source->IsLoaded()) return source;
        }
        return nullptr;
    }

    bool IsLoaded() const { return GetLoadedAd() != nullptr; }
    std::size_t Count() const { return _sources.size(); }

  protected:
    std::vector<Source*> _sources;
};

class InterAdWaterfall : public FullScreenAdWaterfall<IInterAd> {
  public:
    void ShowAd(AdsResultCallback callback);
};

class RewardAdWaterfall : public FullScreenAdWaterfall<IRewardAd> {
  public:
    void ShowAd(AdsResultCallback callback);
};

// Refuses silently while an app-open show it started has not reported.
class AppOpenAdWaterfall : public FullScreenAdWaterfall<IAppOpenAd> {
  public:
    AppOpenAdWaterfall();
    void ShowAd(AdsResultCallback callback);
    bool IsAppOpenClosed() const { return *_isAppOpenClosed; }
    // Some source is loaded or may still load; false for an empty waterfall.
    bool MayStillLoad() const;

  private:
    static void ShowThrough(IAppOpenAd& source, std::weak_ptr<bool> closed,
                            AdsResultCallback callback);
    // Shared with the callback handed to the source, which may outlive this waterfall.
    std::shared_ptr<bool> _isAppOpenClosed;
};

// The banner that reports loaded first is the one Show shows; Hide hides every loaded one,
// and a banner that loads later stays hidden, so at most one banner shows, and only while
// shown is wanted. The wanted state is remembered before any banner has loaded.
class BannerAdWaterfall {
  public:
    BannerAdWaterfall();
    ~BannerAdWaterfall();
    BannerAdWaterfall(const BannerAdWaterfall&) = delete;
    BannerAdWaterfall& operator=(const BannerAdWaterfall&) = delete;

    // Appends `banner` and subscribes OnLoadedBanner to its OnLoadedEvent.
    void AddLastToWaterfall(IBannerAd& banner);
    void Show();
    void Hide();
    // The handler of each banner's OnLoadedEvent: each banner is handled once.
    void OnLoadedBanner(IBannerAd& banner);

    IBannerAd* FirstLoadedBanner() const { return _firstLoadedBanner; }
    bool IsShow() const { return _isShow; }
    std::size_t Count() const { return _bannerAds.size(); }

  private:
    struct Entry {
        IBannerAd* banner;
        BannerSubscription subscription;
        bool subscribed;
    };
    std::vector<Entry> _bannerAds;
    IBannerAd* _firstLoadedBanner = nullptr;
    bool _isShow = true;
    // Lets a handler still held by a banner notice that this waterfall is gone.
    std::shared_ptr<BannerAdWaterfall*> _self;
};

// The four waterfalls the controller owns, handed to the network side to fill.
struct AdWaterfalls {
    AppOpenAdWaterfall& appOpen;
    BannerAdWaterfall& banner;
    InterAdWaterfall& inter;
    RewardAdWaterfall& reward;
};

}  // namespace app
