/*
 * Plays a second ad network that records each request and answers when the test calls the matching
 * outcome method. The latest listener or set of banner options replaces the previous one, so an
 * answer goes to the newest request. Loads and shows share one remembered placement, so answer a
 * load before starting a show for another placement. There is no locking; keep the calls on one
 * thread.
 */
#include "support/fakes/fake_secondary_ad_sdk.h"

#include <utility>

namespace fakes {

void FakeSecondaryAdSdk::Initialize(const std::string& id, bool test,
                                    platform::SecondaryInitializationListener* listener) {
    ++starts;
    gameId = id;
    testMode = test;
    initListener_ = listener;
    calls.push_back("init");
}

void FakeSecondaryAdSdk::CompleteStart() {
    // Set before the listener runs, so a listener that asks IsInitialized already gets true.
    initialized = true;
    if (initListener_) initListener_->OnInitializationComplete();
}

void FakeSecondaryAdSdk::FailStart(platform::SecondaryInitializationError error,
                                   const std::string& message) {
    // Leaves `initialized` untouched, so a first start that fails still reads as not initialized.
    if (initListener_) initListener_->OnInitializationFailed(error, message);
}

void FakeSecondaryAdSdk::Load(const std::string& placementId,
                              platform::SecondaryLoadListener* listener) {
    lastPlacement_ = placementId;
    loadListener_ = listener;
    calls.push_back("load " + placementId);
}

void FakeSecondaryAdSdk::Show(const std::string& placementId,
                              platform::SecondaryShowListener* listener) {
    lastPlacement_ = placementId;
    showListener_ = listener;
    calls.push_back("show " + placementId);
}

void FakeSecondaryAdSdk::LoadSucceeds() {
    // Needs an earlier Load with a real listener, as the pointer starts out null.
    loadListener_->OnAdLoaded(lastPlacement_);
}

void FakeSecondaryAdSdk::LoadFails(const std::string& message) {
    loadListener_->OnAdFailedToLoad(lastPlacement_, platform::SecondaryLoadError::NoFill, message);
}

void FakeSecondaryAdSdk::ShowCompletes(platform::SecondaryShowCompletionState state) {
    // A completed show reports start, click and completion, in that order; ShowFails reports the
    // failure alone.
    showListener_->OnShowStart(lastPlacement_);
    showListener_->OnShowClick(lastPlacement_);
    showListener_->OnShowComplete(lastPlacement_, state);
}

void FakeSecondaryAdSdk::ShowFails(platform::SecondaryShowError error, const std::string& message) {
    showListener_->OnShowFailure(lastPlacement_, error, message);
}

void FakeSecondaryAdSdk::SetBannerPosition(platform::SecondaryBannerPosition position) {
    // A position other than BottomCenter is logged as top.
    calls.push_back(position == platform::SecondaryBannerPosition::BottomCenter ? "position bottom"
                                                                                : "position top");
}

void FakeSecondaryAdSdk::LoadBanner(const std::string& placementId,
                                    platform::SecondaryBannerLoadOptions options) {
    bannerOptions_ = std::move(options);
    calls.push_back("banner load " + placementId);
}

void FakeSecondaryAdSdk::BannerLoads() {
    // The options are kept after the call, so the same banner load can be answered again.
    if (bannerOptions_.loadCallback) bannerOptions_.loadCallback();
}

void FakeSecondaryAdSdk::BannerFails(const std::string& message) {
    if (bannerOptions_.errorCallback) bannerOptions_.errorCallback(message);
}

void FakeSecondaryAdSdk::ShowBanner(const std::string& placementId) {
    bannerVisible = true;
    calls.push_back("banner show " + placementId);
}

void FakeSecondaryAdSdk::HideBanner(bool destroy) {
    bannerVisible = false;
    bannerDestroyed = destroy;
    calls.push_back("banner hide");
}

}  // namespace fakes
