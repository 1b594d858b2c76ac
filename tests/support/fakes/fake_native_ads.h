/*
 * Lets a test play the network's side of native ads. The network hands out loaders, a loader
 * counts load requests and answers when the test raises an event, and an ad serves whatever parts
 * its public fields hold. Scene objects registered on an ad are noted in order, so the test can
 * check what was bound to which part. Work meant for the main thread goes through the network
 * object to the dispatcher and runs when that dispatcher runs it.
 */
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ads/admob/native_ad_controller.h"
#include "engine/dispatcher.h"
#include "platform/ads/native_ad.h"
#include "platform/ads/native_ad_loader.h"

namespace fakes {

// A native ad with the parts a test gives it; it records what was registered on it.
class FakeNativeAd : public platform::NativeAd {
  public:
    // Every part present: texts, icon, logo and one picture.
    static std::shared_ptr<FakeNativeAd> Full(const std::string& headline = "Headline");

    std::string GetHeadlineText() const override { return headline; }
    std::string GetCallToActionText() const override { return callToAction; }
    std::string GetAdvertiserText() const override { return advertiser; }
    std::string GetBodyText() const override { return body; }
    std::shared_ptr<engine::Texture2D> GetIconTexture() const override { return icon; }
    std::shared_ptr<engine::Texture2D> GetAdChoicesLogoTexture() const override { return logo; }
    std::vector<std::shared_ptr<engine::Texture2D>> GetImageTextures() const override {
        return images;
    }

    bool RegisterHeadlineTextObject(engine::SceneObject& o) override { return Add("headline", o); }
    bool RegisterCallToActionTextObject(engine::SceneObject& o) override {
        return Add("callToAction", o);
    }
    bool RegisterAdvertiserTextObject(engine::SceneObject& o) override {
        return Add("advertiser", o);
    }
    bool RegisterBodyTextObject(engine::SceneObject& o) override { return Add("body", o); }
    bool RegisterIconImageObject(engine::SceneObject& o) override { return Add("icon", o); }
    bool RegisterAdChoicesLogoObject(engine::SceneObject& o) override {
        return Add("adChoicesLogo", o);
    }
    std::size_t RegisterImageObjects(const std::vector<engine::SceneObject*>& objects) override;

    // "element=ObjectName" in registration order.
    std::vector<std::string> registered;

    // The getters read these at each call, so a test can change or empty a part between calls. An
    // ad built without Full starts with empty texts, null textures and no images.
    std::string headline, callToAction, advertiser, body;
    std::shared_ptr<engine::Texture2D> icon, logo;
    std::vector<std::shared_ptr<engine::Texture2D>> images;

  private:
    // Succeeds even when the ad lacks that part. The object's name is taken now, so a later rename
    // would not show. Registering an object named Title as the headline adds "headline=Title", and
    // doing it twice adds two entries.
    bool Add(const char* element, engine::SceneObject& o) {
        registered.push_back(std::string(element) + "=" + o.Name());
        return true;
    }
};

// A native loader whose events the test raises, from any thread.
class FakeNativeAdLoader : public platform::NativeAdLoader {
  public:
    void SetOnNativeAdLoaded(std::function<void(std::shared_ptr<platform::NativeAd>)> h) override;
    void SetOnAdFailedToLoad(std::function<void(const platform::LoadAdError&)> h) override;
    // Only counts: the request is ignored and no handler runs from here.
    void LoadAd(const platform::AdRequest&) override { ++loads; }

    void RaiseLoaded(std::shared_ptr<platform::NativeAd> ad);
    void RaiseFailed(int code, const std::string& message);

    std::atomic<int> loads{0};

  private:
    std::mutex mutex_;
    std::function<void(std::shared_ptr<platform::NativeAd>)> onLoaded_;
    std::function<void(const platform::LoadAdError&)> onFailed_;
};

// The network controller as the native unit sees it; posts go to the engine's dispatcher.
class FakeNativeAdNetwork : public app::NativeAdNetwork {
  public:
    // Only a reference is kept, so the dispatcher must outlive this object.
    explicit FakeNativeAdNetwork(engine::MainThreadDispatcher& dispatcher)
        : dispatcher_(dispatcher) {}

    bool IsInitialized() const override { return initialized; }
    std::int32_t NativePoolSize() const override { return poolSize; }
    std::uint32_t NativeDisablerLayer() const override { return disablerLayer; }
    std::shared_ptr<platform::NativeAdLoader> CreateNativeAdLoader(
        const std::string& adUnitId) override;
    void PostToMainThread(std::function<void()> action) override {
        dispatcher_.Post(std::move(action));
    }

    // Loaders in creation order, and the ids they were made for.
    std::vector<std::shared_ptr<FakeNativeAdLoader>> Loaders() const;
    std::shared_ptr<FakeNativeAdLoader> LastLoader() const;
    std::vector<std::string> LoaderIds() const;

    // Atomic, so a test may flip it while another thread reads it. The two plain values below lack
    // that, so set them before other threads read them.
    std::atomic<bool> initialized{true};
    std::int32_t poolSize = 3;
    // The value is 32, with only bit 5 set, not the number 5.
    std::uint32_t disablerLayer = 1u << 5;

  private:
    engine::MainThreadDispatcher& dispatcher_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<FakeNativeAdLoader>> loaders_;
    std::vector<std::string> ids_;
};

}  // namespace fakes
