#include "ads/ad_waterfalls.h"

#include <utility>

namespace app {

void InterAdWaterfall::ShowAd(AdsResultCallback callback) {
    if (IInterAd* source = GetLoadedAd()) {
        source->ShowAd(std::move(callback));
    } else {
        Report(callback, AdsResult::NotReady);
    }
}

void RewardAdWaterfall::ShowAd(AdsResultCallback callback) {
    if (IRewardAd* source = GetLoadedAd()) {
        source->ShowAd(std::move(callback));
    } else {
        Report(callback, AdsResult::NotReady);
    }
}

AppOpenAdWaterfall::AppOpenAdWaterfall() : _isAppOpenClosed(std::make_shared<bool>(true)) {}

void AppOpenAdWaterfall::ShowAd(AdsResultCallback callback) {
    // A refused call drops its callback without reporting any result.
    if (!*_isAppOpenClosed) return;
    IAppOpenAd* source = GetLoadedAd();
    if (!source) {
        Report(callback, AdsResult::NotReady);
        return;
    }
    *_isAppOpenClosed = false;
    // The flag is lowered before the source runs because a source may report before ShowAd
    // returns; lowering it afterwards would leave it false for good.
    std::weak_ptr<bool> closed = _isAppOpenClosed;
    try {
        ShowThrough(*source, closed, std::move(callback));
    } catch (...) {
        *_isAppOpenClosed = true;
        throw;
    }
}

bool AppOpenAdWaterfall::MayStillLoad() const {
    for (const IAppOpenAd* source : _sources) {
        if (source->IsLoaded() || source->MayStillLoad()) return true;
    }
    return false;
}

void AppOpenAdWaterfall::ShowThrough(IAppOpenAd& source, std::weak_ptr<bool> closed,
                                     AdsResultCallback callback) {
    source.ShowAd([closed, callback = std::move(callback)](AdsResult result) {
        // The flag is released even when the caller's callback throws, or no app-open ad
        // could ever be shown again.
        std::exception_ptr error;
        // The callback runs while the flag is still false, so an app-open request made from inside
        // it is refused.
        try {
            Report(callback, result);
        } catch (...) {
            error = std::current_exception();
        }
        if (auto flag = closed.lock()) *flag = true;
        if (error) std::rethrow_exception(error);
    });
}

BannerAdWaterfall::BannerAdWaterfall() : _self(std::make_shared<BannerAdWaterfall*>(this)) {}

BannerAdWaterfall::~BannerAdWaterfall() {
    *_self = nullptr;
}

void BannerAdWaterfall::AddLastToWaterfall(IBannerAd& banner) {
    // The banner's handler holds a weak pointer, so an event raised after this waterfall is
    // destroyed does nothing.
    std::weak_ptr<BannerAdWaterfall*> self = _self;
    const BannerSubscription id = banner.SubscribeOnLoadedEvent([self](IBannerAd& loaded) {
        if (auto alive = self.lock(); alive && *alive) (*alive)->OnLoadedBanner(loaded);
    });
    _bannerAds.push_back({&banner, id, true});
}

void BannerAdWaterfall::OnLoadedBanner(IBannerAd& banner) {
    for (auto& entry : _bannerAds) {
        if (entry.banner == &banner && entry.subscribed) {
            entry.subscribed = false;
            banner.UnsubscribeOnLoadedEvent(entry.subscription);
            break;
        }
    }
    if (!_firstLoadedBanner) _firstLoadedBanner = &banner;
    // Only the first loaded banner ever shows; one loading later, or while the app wants no
    // banner, is hidden, so a banner never shows that the app did not ask for.
    if (_isShow && &banner == _firstLoadedBanner) {
        banner.Show();
    } else {
        banner.Hide();
    }
}

void BannerAdWaterfall::Show() {
    _isShow = true;
    if (_firstLoadedBanner) _firstLoadedBanner->Show();
}

void BannerAdWaterfall::Hide() {
    _isShow = false;
    // Every loaded banner, in case a source shows itself.
    for (const auto& entry : _bannerAds) {
        if (!entry.subscribed) entry.banner->Hide();
    }
}

}  // namespace app
