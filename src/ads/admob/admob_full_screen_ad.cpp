/*
 * Runs the load, show and reload cycle of a full-screen ad. LoadAd drops the held ad and requests
 * another; the completion reaches AdCallback on the main thread, which passes the ad to OnLoaded
 * or the error to OnFailedToLoad. ShowAd keeps the caller's callback until a closed or failed
 * event reports through OnAdResult and calls LoadAd again. Asynchronous steps carry a weak handle
 * and resolve it on the main thread, so a late one finds no unit to touch.
 */
#include "ads/admob/admob_full_screen_ad.h"

#include <utility>

#include "ads/admob/admob_controller.h"
#include "engine/log.h"

namespace app {

namespace {

// The retry routine's wait and hand-back; holds nothing of the unit but its weak handle.
template <class Unit>
engine::Task<void> RetryAfterDelay(std::weak_ptr<Unit*> weak, engine::Task<void> wait,
                                   platform::PrimaryAdSdk& sdk) {
    // The handle and the wait are parameters by value and live in the coroutine across the
    // suspension; sdk is a reference and must outlive the wait.
    co_await wait;
    sdk.PostToMainThread([weak] {
        if (Unit* unit = SelfHandle<Unit>::Get(weak)) unit->LoadAd();
    });
}

}  // namespace

template <class Contract>
AdmobFullScreenAd<Contract>::AdmobFullScreenAd(platform::FullScreenAdKind kind, const char* logText,
                                               std::string adId, AdmobController& admobController)
    : _kind(kind), _logText(logText), _adId(std::move(adId)), _admobController(admobController) {}

template <class Contract>
AdmobFullScreenAd<Contract>::~AdmobFullScreenAd() = default;

template <class Contract>
platform::PrimaryAdSdk& AdmobFullScreenAd<Contract>::Sdk() const {
    return _admobController.Sdk();
}

template <class Contract>
void AdmobFullScreenAd<Contract>::LoadAd() {
    // The shown (or failed) ad goes first, even when no new load starts.
    if (_ad) {
        // Moving the pointer out leaves _ad null while Destroy runs, so the unit no longer counts
        // the ad as held.
        auto ad = std::move(_ad);
        ad->Destroy();
    }
    if (_adId.empty() || !_admobController.IsInitialized() || _isLoading || _isRecieveNoFill) {
        return;
    }
    _isLoading = true;
    auto weak = Weak();
    auto& sdk = Sdk();
    sdk.Load(_kind, _adId, platform::AdRequest{},
             [weak, &sdk](std::shared_ptr<platform::FullScreenAd> ad,
                          const platform::LoadAdError* error) {
                 // The completion may come on the SDK's thread: hand all of it over.
                 std::optional<platform::LoadAdError> copy;
                 // The posted task may run after this handler has returned, so it carries the
                 // error by value; AdCallback receives a pointer into that copy, valid only during
                 // the call.
                 if (error) copy = *error;
                 sdk.PostToMainThread([weak, ad = std::move(ad), copy = std::move(copy)] {
                     if (Self* unit = SelfHandle<Self>::Get(weak)) {
                         unit->AdCallback(ad, copy ? &*copy : nullptr);
                     } else if (ad) {
                         // No unit is left to take the ad over, so it is destroyed here.
                         ad->Destroy();
                     }
                 });
             });
}

template <class Contract>
void AdmobFullScreenAd<Contract>::AdCallback(std::shared_ptr<platform::FullScreenAd> ad,
                                             const platform::LoadAdError* error) {
    // Cleared before either outcome is handled, because the retry's LoadAd would otherwise stop at
    // its guard.
    _isLoading = false;
    if (!ad || error) {
        // A completion with neither ad nor error gets code 0, which is not the no-fill code 3, so
        // it is retried.
        OnFailedToLoad(error ? *error : platform::LoadAdError{0, "no ad and no error"});
    } else {
        OnLoaded(std::move(ad));
    }
}

template <class Contract>
void AdmobFullScreenAd<Contract>::OnLoaded(std::shared_ptr<platform::FullScreenAd> ad) {
    _retryDelayer.Reset();
    _ad = std::move(ad);
    SubscribeClosedAndFailed(*_ad);
}

template <class Contract>
void AdmobFullScreenAd<Contract>::SubscribeClosedAndFailed(platform::FullScreenAd& ad) {
    auto weak = Weak();
    ad.SetOnAdFullScreenContentClosed([weak, &sdk = Sdk()] {
        sdk.PostToMainThread([weak] {
            if (Self* unit = SelfHandle<Self>::Get(weak)) {
                // The result is reported before LoadAd destroys the closed ad and requests the
                // next.
                unit->OnAdResult(AdsResult::Watched);
                unit->LoadAd();
            }
        });
    });
    SubscribeFailed(ad);
}

template <class Contract>
void AdmobFullScreenAd<Contract>::SubscribeFailed(platform::FullScreenAd& ad) {
    auto weak = Weak();
    // The error itself is not read.
    ad.SetOnAdFullScreenContentFailed([weak, &sdk = Sdk()](const platform::AdError&) {
        sdk.PostToMainThread([weak] {
            if (Self* unit = SelfHandle<Self>::Get(weak)) {
                unit->OnAdResult(AdsResult::Error);
                unit->LoadAd();
            }
        });
    });
}

template <class Contract>
void AdmobFullScreenAd<Contract>::OnFailedToLoad(const platform::LoadAdError& error) {
    engine::Log::Info(std::string(_logText) + error.GetMessage());
    if (error.GetCode() == platform::LoadAdError::NoFillCode) {
        _isRecieveNoFill = true;
        return;
    }
    RetryAfterDelay<Self>(Weak(), _retryDelayer.Wait(), Sdk()).Forget();
}

template <class Contract>
void AdmobFullScreenAd<Contract>::ShowAd(AdsResultCallback callback) {
    // Stored before the readiness check because the NotReady path reports through _callback as
    // well.
    _callback = std::move(callback);
    if (_ad && _ad->CanShowAd()) {
        StartShow(*_ad);
        return;
    }
    OnAdResult(AdsResult::NotReady);
}

template <class Contract>
bool AdmobFullScreenAd<Contract>::IsLoaded() const {
    // A held ad is not enough: HoldsAd can be true while this is false.
    return _ad && _ad->CanShowAd();
}

template <class Contract>
void AdmobFullScreenAd<Contract>::OnAdResult(AdsResult result) {
    // Taken out before the report, so a callback that calls ShowAd again stores a new one that is
    // not erased afterwards.
    auto callback = std::move(_callback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    _callback = nullptr;
    Report(callback, result);
}

// The member definitions are visible only in this source file; another contract needs a line here
// and a matching extern line in the header.
template class AdmobFullScreenAd<IInterAd>;
template class AdmobFullScreenAd<IRewardAd>;
template class AdmobFullScreenAd<IAppOpenAd>;

}  // namespace app
