/*
 * Builds a fully filled ad, raises load events when told to, and hands out loaders that stay
 * reachable afterwards. A loader keeps its handlers under a mutex and copies one out to call it,
 * so a raise uses the handler set at that moment. The network stores each loader together with its
 * ad unit id under one lock, which keeps the two lists matched by index.
 */
#include "support/fakes/fake_native_ads.h"

namespace fakes {

std::shared_ptr<FakeNativeAd> FakeNativeAd::Full(const std::string& headline) {
    auto ad = std::make_shared<FakeNativeAd>();
    ad->headline = headline;
    ad->callToAction = "Install";
    ad->advertiser = "Advertiser";
    ad->body = "Body";
    ad->icon = std::make_shared<engine::Texture2D>("icon.png");
    ad->logo = std::make_shared<engine::Texture2D>("logo.png");
    ad->images = {std::make_shared<engine::Texture2D>("image.png")};
    return ad;
}

std::size_t FakeNativeAd::RegisterImageObjects(const std::vector<engine::SceneObject*>& objects) {
    // Objects named A and B add "image=A" and "image=B" and give 2; an empty list adds nothing and
    // gives 0.
    for (auto* o : objects) Add("image", *o);
    return objects.size();
}

void FakeNativeAdLoader::SetOnNativeAdLoaded(
    std::function<void(std::shared_ptr<platform::NativeAd>)> h) {
    std::lock_guard lock(mutex_);
    onLoaded_ = std::move(h);
}

void FakeNativeAdLoader::SetOnAdFailedToLoad(std::function<void(const platform::LoadAdError&)> h) {
    std::lock_guard lock(mutex_);
    onFailed_ = std::move(h);
}

void FakeNativeAdLoader::RaiseLoaded(std::shared_ptr<platform::NativeAd> ad) {
    std::function<void(std::shared_ptr<platform::NativeAd>)> h;
    {
        std::lock_guard lock(mutex_);
        h = onLoaded_;
    }
    // Runs with the mutex released, so the handler may set new handlers on this loader; std::mutex
    // is not recursive and would block that.
    if (h) h(std::move(ad));
}

void FakeNativeAdLoader::RaiseFailed(int code, const std::string& message) {
    std::function<void(const platform::LoadAdError&)> h;
    {
        std::lock_guard lock(mutex_);
        h = onFailed_;
    }
    if (h) h(platform::LoadAdError{code, message});
}

std::shared_ptr<platform::NativeAdLoader> FakeNativeAdNetwork::CreateNativeAdLoader(
    const std::string& adUnitId) {
    auto loader = std::make_shared<FakeNativeAdLoader>();
    std::lock_guard lock(mutex_);
    loaders_.push_back(loader);
    ids_.push_back(adUnitId);
    return loader;
}

std::vector<std::shared_ptr<FakeNativeAdLoader>> FakeNativeAdNetwork::Loaders() const {
    std::lock_guard lock(mutex_);
    return loaders_;
}

std::shared_ptr<FakeNativeAdLoader> FakeNativeAdNetwork::LastLoader() const {
    std::lock_guard lock(mutex_);
    return loaders_.empty() ? nullptr : loaders_.back();
}

std::vector<std::string> FakeNativeAdNetwork::LoaderIds() const {
    std::lock_guard lock(mutex_);
    return ids_;
}

}  // namespace fakes
