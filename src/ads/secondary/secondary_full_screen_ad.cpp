/*
 * Runs the load, show and report cycle of a full-screen ad, with the SDK calling back into the
 * same object. LoadAd leads to OnAdLoaded, which lets ShowAd start a show; each outcome then goes
 * through OnAdResult, which reports it and loads the next ad. The _isLoaded flag decides whether
 * ShowAd reaches the SDK at all.
 */
#include "ads/secondary/secondary_full_screen_ad.h"

#include <utility>

#include "ads/secondary/secondary_ads_log.h"

namespace app::SecondaryAds {

template <class Contract>
SecondaryFullScreenAd<Contract>::SecondaryFullScreenAd(const Texts& texts,
                                                       platform::SecondaryAdSdk& sdk)
    : _texts(texts), _sdk(sdk) {}

template <class Contract>
void SecondaryFullScreenAd<Contract>::LoadAd() {
    if (!_sdk.IsInitialized()) return;
    // Cleared before the request, so a load answered during the call is not overwritten.
    _isLoaded = false;
    _sdk.Load(_texts.placementId, this);
}

template <class Contract>
void SecondaryFullScreenAd<Contract>::ShowAd(AdsResultCallback callback) {
    _callback = std::move(callback);
    if (_isLoaded) {
        _sdk.Show(_texts.placementId, this);
        return;
    }
    // Since OnAdResult ends in LoadAd, asking for an ad that is not there also requests one; this
    // is how a unit recovers after a failed load.
    OnAdResult(AdsResult::NotReady);
}

template <class Contract>
void SecondaryFullScreenAd<Contract>::OnAdResult(AdsResult result) {
    // The callback is taken out of the member first, because it may call ShowAd again and store a
    // new one.
    auto callback = std::move(_callback);
    _callback = nullptr;
    Report(callback, result);
    LoadAd();
}

template <class Contract>
void SecondaryFullScreenAd<Contract>::OnAdLoaded(const std::string&) {
    _isLoaded = true;
}

template <class Contract>
void SecondaryFullScreenAd<Contract>::OnAdFailedToLoad(const std::string&,
                                                       platform::SecondaryLoadError,
                                                       const std::string& message) {
    _isLoaded = false;
    LogLine(_texts.loadFailed + message);
}

template <class Contract>
void SecondaryFullScreenAd<Contract>::OnShowFailure(const std::string&,
                                                    platform::SecondaryShowError error,
                                                    const std::string& message) {
    LogLine(std::string(_texts.showFailed) + platform::SecondaryShowErrorName(error) + " " +
            message);
    OnAdResult(_texts.showFailedResult);
}

template <class Contract>
void SecondaryFullScreenAd<Contract>::OnShowStart(const std::string&) {}

template <class Contract>
void SecondaryFullScreenAd<Contract>::OnShowClick(const std::string&) {}

template <class Contract>
void SecondaryFullScreenAd<Contract>::OnShowComplete(const std::string&,
                                                     platform::SecondaryShowCompletionState) {
    // Completed, skipped or undetermined: a skipped rewarded ad counts as watched.
    OnAdResult(AdsResult::Watched);
}

// The header declares these instantiations extern and the bodies live here, so another contract
// type needs its own line in both places.
template class SecondaryFullScreenAd<IInterAd>;
template class SecondaryFullScreenAd<IRewardAd>;

}  // namespace app::SecondaryAds
