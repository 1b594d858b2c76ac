/*
 * Keeps a pool of loaded native ads and a list of views waiting for one, and pairs them as they
 * turn up. LoadAd starts a single request whose answer comes back through the network's
 * main-thread dispatcher to OnLoaded or OnFailedToLoad. Both AddFreeContainer and OnLoaded end in
 * SetFreeFillToFreeContainer, which hands out one ad and calls LoadAd again, so a served view
 * triggers the next request. Callbacks hold a weak handle to the unit and do nothing once it is
 * gone.
 */
#include "ads/admob/native_ad_controller.h"

#include <algorithm>
#include <utility>

#include "ads/admob/admob_controller.h"
#include "ads/admob/native_components_container.h"
#include "ads/ads_controller.h"
#include "engine/log.h"

namespace app {

namespace {
NativeAdController* gCurrent = nullptr;
}  // namespace

NativeAdController::NativeAdController(std::string adId, NativeAdNetwork& admobController)
    : _adId(std::move(adId)),
      _admobController(admobController),
      _self(std::make_shared<NativeAdController*>(this)),
      _previous(gCurrent) {
    gCurrent = this;
}

// Clearing the shared slot covers a callback that has already locked its handle: it then reads
// null instead of a dead unit.
NativeAdController::~NativeAdController() {
    *_self = nullptr;
    if (gCurrent == this) gCurrent = _previous;
}

NativeAdController* NativeAdController::Current() {
    // AdsController.Instance.AdmobController.NativeAdController; without a serving facade (or
    // with a network side that has no AdMob controller) the unit made last that still lives.
    if (AdsController* ads = AdsController::Instance().Get()) {
        if (AdmobController* admob = ads->AdmobController()) return &admob->NativeAdController();
    }
    return gCurrent;
}

bool NativeAdController::HasFreeLoadedNativeAd() const {
    return !_freeLoadedNative.empty();
}
bool NativeAdController::IsLoading() const {
    return _isLoading;
}
bool NativeAdController::IsRecieveNoFill() const {
    return _isRecieveNoFill;
}
std::size_t NativeAdController::FreeLoadedNativeCount() const {
    return _freeLoadedNative.size();
}

void NativeAdController::LoadAd() {
    if (_adId.empty()) return;
    const auto poolSize = _admobController.NativePoolSize();
    // The size is compared as a signed number, so a pool size of 0 or -1 stops loading even with
    // an empty queue (0 >= -1).
    if (!_admobController.IsInitialized() ||
        static_cast<std::int64_t>(_freeLoadedNative.size()) >= poolSize || _isLoading ||
        _isRecieveNoFill) {
        return;
    }
    // Set before the request goes out so that a second call cannot start another one; each
    // outcome, including a loader that could not be made, has to clear it.
    _isLoading = true;
    // A new loader for every request; it keeps itself alive until it has answered.
    auto loader = _admobController.CreateNativeAdLoader(_adId);
    if (!loader) {
        _isLoading = false;
        engine::Log::Error("Admob native ad loader could not be created for " + _adId);
        return;
    }
    std::weak_ptr<NativeAdController*> weak = _self;
    NativeAdNetwork* network = &_admobController;
    loader->SetOnNativeAdLoaded([weak, network](std::shared_ptr<platform::NativeAd> ad) {
        network->PostToMainThread([weak, ad = std::move(ad)]() mutable {
            if (auto self = weak.lock(); self && *self) (*self)->OnLoaded(std::move(ad));
        });
    });
    loader->SetOnAdFailedToLoad([weak, network](const platform::LoadAdError& error) {
        network->PostToMainThread([weak, error] {
            if (auto self = weak.lock(); self && *self) (*self)->OnFailedToLoad(error);
        });
    });
    loader->LoadAd(platform::AdRequest{});
}

// A null ad still ends the load and resets the retry delay, but adds nothing to the queue.
void NativeAdController::OnLoaded(std::shared_ptr<platform::NativeAd> nativeAd) {
    _isLoading = false;
    _retryDelayer.Reset();
    if (nativeAd) _freeLoadedNative.push_back(std::move(nativeAd));
    SetFreeFillToFreeContainer();
}

void NativeAdController::OnFailedToLoad(const platform::LoadAdError& error) {
    _isLoading = false;
    engine::Log::Info("Admob native ad LoadAdError message is " + error.GetMessage());
    // No fill is final for this unit: nothing here clears the flag, so later LoadAd calls return
    // at once and no retry is scheduled.
    if (error.GetCode() == platform::LoadAdError::NoFillCode) {
        _isRecieveNoFill = true;
        return;
    }
    RetryAfterDelay(_self).Forget();
}

// Static and given only a weak handle, because the unit may be destroyed during the wait. The
// network reference is used only after the handle has been checked again.
engine::Task<void> NativeAdController::RetryAfterDelay(std::weak_ptr<NativeAdController*> weak) {
    auto self = weak.lock();
    if (!self || !*self) co_return;
    RequestRetryDelayer& delayer = (*self)->_retryDelayer;
    NativeAdNetwork& network = (*self)->_admobController;
    self.reset();
    co_await delayer.Wait();
    auto again = weak.lock();
    if (!again || !*again) co_return;
    network.PostToMainThread([weak] {
        if (auto s = weak.lock(); s && *s) (*s)->LoadAd();
    });
}

void NativeAdController::AddFreeContainer(NativeComponentsContainer& container) {
    _freeContainers.emplace_back(container);
    SetFreeFillToFreeContainer();
}

// A view that has already been filled has left the list, so removing it changes nothing.
void NativeAdController::RemoveFreeContainer(NativeComponentsContainer& container) {
    auto it = std::find_if(_freeContainers.begin(), _freeContainers.end(),
                           [&](const auto& ref) { return ref.Get() == &container; });
    if (it != _freeContainers.end()) _freeContainers.erase(it);
}

void NativeAdController::SetFreeFillToFreeContainer() {
    // A view destroyed without its removal (it never reaches its destroy hook) is skipped.
    while (!_freeContainers.empty() && !_freeContainers.back().Get()) _freeContainers.pop_back();
    if (_freeContainers.empty() || !HasFreeLoadedNativeAd()) return;
    // Both the view and the ad leave their lists before the fill, so a failing view is not tried
    // again and its ad is not reused.
    NativeComponentsContainer& container = *_freeContainers.back();
    _freeContainers.pop_back();
    auto ad = std::move(_freeLoadedNative.front());
    _freeLoadedNative.pop_front();
    // A fault in one view must not stop native ads for the rest of the list.
    try {
        container.SetFill(*ad);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
    LoadAd();
}

}  // namespace app
