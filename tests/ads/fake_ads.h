#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_contracts.h"
#include "ads/ad_event.h"
#include "ads/ad_networks_startup.h"
#include "ads/ads_controller.h"

namespace app::testing {

// A full-screen source whose loaded state and report the test drives.
template <class Contract>
class FakeFullScreenAd : public Contract {
  public:
    explicit FakeFullScreenAd(bool loaded = false) : loaded(loaded) {}

    void ShowAd(AdsResultCallback callback) override {
        ++showCalls;
        kept = std::move(callback);
        // The throw comes after the call is counted and the callback kept, and before loaded or
        // showing changes, so a test can still see both the attempt and the callback.
        if (throwOnShow) throw engine::ArgumentError("source failed");
        // Without a loaded ad the caller gets NotReady before ShowAd returns, and showing ends up
        // false.
        if (!loaded) {
            Finish(AdsResult::NotReady);
            return;
        }
        // One show uses up the load: a second ShowAd reports NotReady unless the test sets loaded
        // again.
        loaded = false;
        showing = true;
    }
    bool IsLoaded() const override {
        ++loadedQueries;
        return loaded;
    }
    // Only counts. A load does not complete by itself; the test sets loaded.
    void LoadAd() override { ++loadCalls; }

    // The shown ad ends: reports once to the kept callback, then drops it.
    void Finish(AdsResult result) {
        showing = false;
        // The callback is moved out and the field cleared before the report, so a callback that
        // calls ShowAd again can leave its new callback in kept without this call wiping it.
        auto callback = std::move(kept);
        kept = nullptr;
        Report(callback, result);
    }

    bool loaded = false;
    bool showing = false;
    bool throwOnShow = false;
    int showCalls = 0;
    // Mutable because IsLoaded is const and still counts its queries.
    mutable int loadedQueries = 0;
    int loadCalls = 0;
    AdsResultCallback kept;
};

using FakeInterAd = FakeFullScreenAd<IInterAd>;
using FakeRewardAd = FakeFullScreenAd<IRewardAd>;

// The app-open one also says whether it may still load; a fresh one may.
class FakeAppOpenAd : public FakeFullScreenAd<IAppOpenAd> {
  public:
    using FakeFullScreenAd::FakeFullScreenAd;
    bool MayStillLoad() const override { return mayStillLoad; }
    bool mayStillLoad = true;
};

class FakeBannerAd : public IBannerAd {
  public:
    explicit FakeBannerAd(std::string name = "banner", std::vector<std::string>* trace = nullptr)
        : name(std::move(name)), trace(trace) {}

    BannerSubscription SubscribeOnLoadedEvent(BannerLoadedHandler handler) override {
        return onLoaded.Subscribe(std::move(handler));
    }
    void UnsubscribeOnLoadedEvent(BannerSubscription subscription) override {
        onLoaded.Unsubscribe(subscription);
    }
    void Show() override {
        visible = true;
        calls.push_back("Show");
        if (trace) trace->push_back(name + ".Show");
    }
    void Hide() override {
        visible = false;
        calls.push_back("Hide");
        if (trace) trace->push_back(name + ".Hide");
    }
    // The banner has loaded.
    void Load() { onLoaded.Raise(*this); }

    std::string name;
    // Optional and not owned. Several banners can share one trace, which then shows the order of
    // calls between them, as in "banner.Show"; the calls field holds this banner's own.
    std::vector<std::string>* trace;
    AdEvent<IBannerAd&> onLoaded;
    bool visible = false;
    std::vector<std::string> calls;
};

// Stands for the network side: on consent's end it appends the given sources, in order.
class FakeNetworks : public IAdNetworksStartup {
  public:
    // The source pointers are not owned and must not be null, as FillWaterfalls dereferences each
    // one.
    struct Sources {
        std::vector<IAppOpenAd*> appOpen;
        std::vector<IBannerAd*> banner;
        std::vector<IInterAd*> inter;
        std::vector<IRewardAd*> reward;
        int starts = 0;
        int fills = 0;
        int stops = 0;
        // Null until Start, then the address of the caller's object, usable only as long as that
        // object lives.
        AdsController* controller = nullptr;
        const GeneralAdSettings* settings = nullptr;
    };

    // Shared ownership lets the test keep its own pointer and read the counters after the fake has
    // been handed over or destroyed.
    explicit FakeNetworks(std::shared_ptr<Sources> sources) : sources_(std::move(sources)) {}

    void Start(AdsController& controller, const GeneralAdSettings& settings) override {
        ++sources_->starts;
        sources_->controller = &controller;
        sources_->settings = &settings;
    }
    void FillWaterfalls(AdWaterfalls& w) override {
        ++sources_->fills;
        for (auto* s : sources_->appOpen) w.appOpen.AddLastToWaterfall(*s);
        for (auto* s : sources_->banner) w.banner.AddLastToWaterfall(*s);
        for (auto* s : sources_->inter) w.inter.AddLastToWaterfall(*s);
        for (auto* s : sources_->reward) w.reward.AddLastToWaterfall(*s);
    }
    void Stop() override { ++sources_->stops; }

  private:
    std::shared_ptr<Sources> sources_;
};

}  // namespace app::testing
