#pragma once

#include <string>

#include "ads/ad_contracts.h"
#include "platform/ads/secondary_ad_sdk.h"

namespace app::SecondaryAds {

// What the second network's interstitial and rewarded units share: a load on request, no
// retry of a failed load, a reload after every reported result. All calls on the main thread.
template <class Contract>
class SecondaryFullScreenAd : public Contract,
                              public platform::SecondaryLoadListener,
                              public platform::SecondaryShowListener {
  public:
    struct Texts {
        const char* placementId;
        const char* loadFailed;  // followed by the SDK's message
        const char* showFailed;  // followed by "{0} {1}"
        AdsResult showFailedResult;
    };

    SecondaryFullScreenAd(const Texts& texts, platform::SecondaryAdSdk& sdk);

    void ShowAd(AdsResultCallback callback) override;
    bool IsLoaded() const override { return _isLoaded; }
    void LoadAd() override;

    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, platform::SecondaryLoadError error,
                          const std::string& message) override;
    void OnShowFailure(const std::string& placementId, platform::SecondaryShowError error,
                       const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId,
                        platform::SecondaryShowCompletionState state) override;

    const char* Placement() const { return _texts.placementId; }

  private:
    void OnAdResult(AdsResult result);

    Texts _texts;
    platform::SecondaryAdSdk& _sdk;
    AdsResultCallback _callback;
    bool _isLoaded = false;
};

extern template class SecondaryFullScreenAd<IInterAd>;
extern template class SecondaryFullScreenAd<IRewardAd>;

}  // namespace app::SecondaryAds
