#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_contracts.h"
#include "ads/ad_networks_startup.h"
#include "ads/ads_controller.h"
#include "app/page_opener.h"
#include "common/random_source.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/template.h"
#include "engine/type_registry.h"
#include "support/engine_fixture.h"
#include "support/queued_random.h"

namespace app::testing {

// Draws handed out in order; an empty queue answers the lower bound. Every call is logged.
using FixedRandom = QueuedRandom;

// A full-screen source, loaded unless the test says otherwise; it answers at once with
// `answer`, or keeps the callback when `hold` is set (the ad stays on screen until Finish).
template <class Contract>
class ScriptedAd : public Contract {
  public:
    void ShowAd(AdsResultCallback callback) override {
        ++shows;
        if (hold) {
            kept = std::move(callback);
            return;
        }
        Report(callback, answer);
    }
    bool IsLoaded() const override { return loaded; }
    void LoadAd() override {}
    void Finish(AdsResult result) {
        auto callback = std::move(kept);
        kept = nullptr;
        Report(callback, result);
    }

    AdsResult answer = AdsResult::NotWatched;
    bool loaded = true;
    bool hold = false;
    int shows = 0;
    AdsResultCallback kept;
};

// The app-open one also says whether it may still load once it is not loaded.
class ScriptedAppOpenAd : public ScriptedAd<IAppOpenAd> {
  public:
    bool MayStillLoad() const override { return mayStillLoad; }
    bool mayStillLoad = true;
};

class ScriptedBanner : public IBannerAd {
  public:
    BannerSubscription SubscribeOnLoadedEvent(BannerLoadedHandler handler) override {
        onLoaded = std::move(handler);
        return 1;
    }
    void UnsubscribeOnLoadedEvent(BannerSubscription) override { onLoaded = nullptr; }
    void Show() override { calls.push_back("Show"); }
    void Hide() override { calls.push_back("Hide"); }

    BannerLoadedHandler onLoaded;
    std::vector<std::string> calls;
};

// The app shell on the engine harness (a fresh one per start, the fake services kept across
// restarts) with an ads controller whose only sources are the scripted ones above. Templates and
// data live in a temporary asset folder that tests write; a standard set is written up front:
//   data/slides.json          forward in from the right, out to the left; backward mirrored
//   pages/<Page>.json         an empty stretched page per Page (StartLoading ... NoConnection)
//   nav.json                  canvas with PageAnimator (0.5 s), Pages with PageOpener, the
//                             PageProvider with every page, the three installers
class ShellTest : public ::testing::Test, protected engine::testing::FakeServices {
  protected:
    ShellTest();
    ~ShellTest() override;

    void Write(const std::string& path, const std::string& text);
    engine::TemplateRef Template(const std::string& path) { return templates->Get(path); }

    // A fresh harness (the fakes bound in its container) and the ads controller.
    void Start();
    // Shuts the running engine down and starts anew with the same services (a restart).
    void Restart();

    // Loads a scene template through the scene context (installers, injection, creation).
    engine::SceneObject& LoadScene(const std::string& path);
    // Creates a template through the container (injection) under `parent`.
    engine::SceneObject& Create(const std::string& path, engine::SceneObject* parent = nullptr);

    // One frame after `dt` seconds; several frames.
    void Frame(double dt = 0.125);
    void Frames(int n, double dt = 0.125);
    // Presses Escape for one frame.
    void BackKey(double dt = 0.125);

    engine::Engine& Eng() { return run->eng; }
    engine::Scene& Scene() { return run->eng.GetScene(); }
    engine::Container& Container() { return run->container; }
    engine::UiSystem& Ui() { return run->ui; }
    PageOpener& Opener() { return Container().Resolve<PageOpener>(); }
    engine::SceneObject* Pages() { return &Opener().Object(); }
    // The live children of Pages, by name.
    std::vector<std::string> PageNames();
    bool BannerShown() { return ads->Waterfalls().banner.IsShow(); }

    std::filesystem::path root;
    engine::ScopedLogSink log;
    FixedRandom random;
    ScriptedAd<IInterAd> inter;
    ScriptedAppOpenAd appOpen;
    ScriptedBanner banner;

    engine::TypeRegistry registry;
    std::unique_ptr<engine::AssetLibrary> assets;
    std::unique_ptr<engine::TemplateLibrary> templates;

    std::unique_ptr<engine::testing::EngineHarness> run;
    AdsController* ads = nullptr;
};

// The stretched page template text with the given components (a JSON array) and children.
std::string PageJson(const std::string& name, const std::string& components = "[]",
                     const std::string& children = "[]");

}  // namespace app::testing
