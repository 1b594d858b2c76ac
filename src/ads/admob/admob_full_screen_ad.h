#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ads/ad_contracts.h"
#include "ads/admob/request_retry_delayer.h"
#include "ads/self_handle.h"
#include "platform/ads/full_screen_ad.h"
#include "platform/ads/primary_ad_sdk.h"

namespace app {

class AdmobController;

// What the three AdMob full-screen units share: at most one held ad, a reload after every
// reported show, no fill (code 3) stopping the unit for the run, other failures retried after
// the growing delay. The SDK's completion and ad events may come on its own thread; the whole
// completion, every report and every reload run on the main thread.
template <class Contract>
class AdmobFullScreenAd : public Contract {
  public:
    AdmobFullScreenAd(platform::FullScreenAdKind kind, const char* logText, std::string adId,
                      AdmobController& admobController);
    ~AdmobFullScreenAd() override;
    AdmobFullScreenAd(const AdmobFullScreenAd&) = delete;
    AdmobFullScreenAd& operator=(const AdmobFullScreenAd&) = delete;

    void ShowAd(AdsResultCallback callback) override;
    bool IsLoaded() const override;
    void LoadAd() override;

    // Reports `result` to the kept callback and drops it.
    void OnAdResult(AdsResult result);
    // Main thread: the SDK's load completion, with the ad or a load error.
    void AdCallback(std::shared_ptr<platform::FullScreenAd> ad, const platform::LoadAdError* error);

    bool IsLoading() const { return _isLoading; }
    bool IsRecieveNoFill() const { return _isRecieveNoFill; }
    bool HoldsAd() const { return static_cast<bool>(_ad); }
    const std::string& AdId() const { return _adId; }
    const RequestRetryDelayer& RetryDelayer() const { return _retryDelayer; }

  protected:
    using Self = AdmobFullScreenAd<Contract>;

    virtual void OnLoaded(std::shared_ptr<platform::FullScreenAd> ad);
    // Starts the show of the held ad; the result follows from its events.
    virtual void StartShow(platform::FullScreenAd& ad) { ad.Show(); }
    // Logs; no fill stops the unit, anything else reloads after the retry delay.
    void OnFailedToLoad(const platform::LoadAdError& error);
    // The closed (OnClosed) and failed (OnFailedToDisplay) events come on the SDK's thread;
    // each posts its report, then the reload, to the main thread.
    void SubscribeClosedAndFailed(platform::FullScreenAd& ad);
    void SubscribeFailed(platform::FullScreenAd& ad);
    platform::PrimaryAdSdk& Sdk() const;
    std::weak_ptr<Self*> Weak() const { return _self.Weak(); }

    platform::FullScreenAdKind _kind;
    const char* _logText;
    RequestRetryDelayer _retryDelayer{3};
    std::string _adId;
    AdmobController& _admobController;
    std::shared_ptr<platform::FullScreenAd> _ad;
    AdsResultCallback _callback;
    bool _isLoading = false;
    bool _isRecieveNoFill = false;
    SelfHandle<Self> _self{this};
};

extern template class AdmobFullScreenAd<IInterAd>;
extern template class AdmobFullScreenAd<IRewardAd>;
extern template class AdmobFullScreenAd<IAppOpenAd>;

}  // namespace app
