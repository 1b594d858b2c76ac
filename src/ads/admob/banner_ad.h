#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ads/ad_contracts.h"
#include "ads/ad_event.h"
#include "ads/admob/request_retry_delayer.h"
#include "ads/self_handle.h"
#include "platform/ads/banner_view.h"

namespace app {

class AdmobController;

// The AdMob banner: a view of the standard size at the bottom centre. OnLoadedEvent is raised
// on the main thread at the view's first loaded report; a failed view is replaced after the
// retry delay, except on no fill, which keeps the view and stops the unit.
class BannerAd final : public IBannerAd {
  public:
    BannerAd(std::string adId, AdmobController& admobController);
    ~BannerAd() override;
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

    BannerSubscription SubscribeOnLoadedEvent(BannerLoadedHandler handler) override;
    void UnsubscribeOnLoadedEvent(BannerSubscription subscription) override;
    void Show() override;
    void Hide() override;

    // Destroys the held view, then creates and loads a new one if the guards allow.
    void LoadAd();

    bool IsLoading() const { return _isLoading; }
    bool IsRecieveNoFill() const { return _isRecieveNoFill; }
    bool HoldsView() const { return static_cast<bool>(_bannerAd); }
    const RequestRetryDelayer& RetryDelayer() const { return _retryDelayer; }

  private:
    // Main thread, for the view of `generation` that raised them.
    void OnLoaded(std::uint64_t generation);
    void OnFailedToLoad(std::uint64_t generation, const platform::LoadAdError& error);
    bool IsCurrentView(std::uint64_t generation) const {
        return _bannerAd && generation == _viewGeneration;
    }

    RequestRetryDelayer _retryDelayer{3};
    std::string _adId;
    AdmobController& _admobController;
    std::shared_ptr<platform::BannerView> _bannerAd;
    // Counts the views made: a new view may reuse a destroyed one's address.
    std::uint64_t _viewGeneration = 0;
    bool _isLoading = false;
    bool _isRecieveNoFill = false;
    AdEvent<IBannerAd&> OnLoadedEvent;
    SelfHandle<BannerAd> _self{this};
};

}  // namespace app
