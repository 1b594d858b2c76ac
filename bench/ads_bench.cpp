// The ad side's cost in frames and over time:
//   BM_AddonsFrame/0|1|2   one steady frame of the shipped add-on list drawn headless at
//                          1080x1920: without ads (0), with the test banner showing (1), with
//                          a full-screen test ad over it (2); every frame is drawn (an
//                          unchanged one would be skipped); counters allocs/frame and
//                          drawn/frame (1: each measured frame reached the renderer);
//   BM_FailingHour         an hour of manual-clock time in which every AdMob load fails and
//                          is retried: heap and pending waits at minute 1 and at the end.
//   build/<dir>/bench/ads_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ads/admob/admob_controller.h"
#include "alloc_counter.h"
#include "app/page_opener.h"
#include "engine/assets.h"
#include "engine/clock.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/template.h"
#include "engine/tween.h"
#include "engine/type_registry.h"
#include "engine/ui/ui.h"
#include "platform/ads/desktop_ad_screen.h"
#include "platform/desktop/desktop_localization.h"
#include "platform/files/settings_store.h"
#include "register_all_types.h"
#include "settings/button_sound_player.h"

namespace fs = std::filesystem;

namespace {

// Built from the compile-time path of this source: two parent steps lead from
// <root>/bench/ads_bench.cpp to <root>, so <root>/assets must still exist there when the benchmark
// runs.
const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path() / "assets";

// Reads give back the caller's fallback and writes are dropped, so no run can depend on what an
// earlier one stored.
class MemorySettings : public platform::SettingsStore {
  public:
    bool HasKey(const std::string&) const override { return false; }
    int GetInt(const std::string&, int fallback) const override { return fallback; }
    void SetInt(const std::string&, int) override {}
    std::string GetString(const std::string&, const std::string& fallback) const override {
        return fallback;
    }
    void SetString(const std::string&, const std::string&) override {}
};

// Builds the page by hand from the engine's parts. The locals are destroyed in reverse order, so
// whatever an object refers to is declared before it: the renderer before the interface system,
// the container before the ad screen.
void BM_AddonsFrame(benchmark::State& state) {
    const auto mode = state.range(0);
    engine::TypeRegistry registry;
    app::RegisterAllTypes(registry);
    engine::AssetLibrary assets{kAssets.string(), registry};
    engine::TemplateLibrary templates{assets};
    engine::ManualClock clock;
    engine::Engine eng{clock};
    engine::VideoOptions video;
    video.headless = true;
    video.windowSize = {1080, 1920};
    video.defaultFont = (kAssets / "fonts/DejaVuSans.ttf").string();
    auto renderer = engine::CreateSdlRenderer(video);
    engine::UiSystem ui(eng, renderer.get());
    engine::InstallTweens(eng);
    MemorySettings settings;
    platform::DesktopLocalization localization((kAssets / "strings").string(), settings,
                                               [] { return std::vector<std::string>{"en"}; });
    localization.Initialize().Forget();
    engine::Container container;
    auto& root = eng.GetScene().CreateObject("Canvas");
    root.AddComponent<engine::Canvas>();
    auto& services = eng.GetScene().CreateObject("Services");
    // The two components exist only so that the container has something to bind; their object
    // stays inactive.
    services.SetActive(false);
    container.Bind<app::PageOpener>(services.AddComponent<app::PageOpener>());
    container.Bind<app::ButtonSoundPlayer>(services.AddComponent<app::ButtonSoundPlayer>());
    container.Bind<platform::Localization>(localization);
    container.Bind<engine::AssetLibrary>(assets);
    platform::DesktopAdScreen screen(eng, container, templates, assets);
    // Bound before the page is instantiated, because the container has to know its bindings by the
    // time it builds the page.
    container.Bind<platform::BannerSpace>(screen);
    container.Instantiate(templates.Get("catalogue/addons.json"), &root);
    // Mode 2 passes this test too, so the full-screen ad is measured with the banner still showing
    // beneath it.
    if (mode >= 1) screen.ShowBanner("bench", "AdMob", "ads/creatives/banner_icon.png");
    if (mode == 2) {
        platform::FullScreenAdView view;
        view.network = "AdMob";
        view.picture = "ads/creatives/sky_islands.png";
        screen.ShowFullScreen(view, {}, {});
    }
    // Half a second of manual time (30 frames of 1/60 s) runs before counting starts, which keeps
    // the one-off costs of the first frames out of the steady figures.
    for (int i = 0; i < 30; ++i) {
        clock.Advance(1.0 / 60);
        eng.RunFrame();
    }
    std::uint64_t allocations = 0, frames = 0;
    // Baseline taken after the warm-up, so that drawn/frame covers the measured frames only.
    const std::uint64_t drawnBefore = ui.FramesDrawn();
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        // A steady frame equals the last one shown and would not be drawn at all.
        ui.Redraw();
        // The counter covers the whole process and never resets, so the difference around RunFrame
        // is what counts. Clock and Redraw calls stay outside it, though they are inside the timed
        // loop.
        const auto before = alloc_counter::Allocations();
        eng.RunFrame();
        allocations += alloc_counter::Allocations() - before;
        ++frames;
    }
    // Keeps the divisions below defined when the loop ran no frame.
    const double measured = static_cast<double>(frames ? frames : 1);
    state.counters["allocs/frame"] = static_cast<double>(allocations) / measured;
    state.counters["drawn/frame"] = static_cast<double>(ui.FramesDrawn() - drawnBefore) / measured;
    state.SetLabel(mode == 0 ? "no ads" : mode == 1 ? "banner" : "full-screen ad");
    eng.Shutdown();
}
BENCHMARK(BM_AddonsFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Every load fails at once with a network error; views and posts go through the engine.
class FailingSdk : public platform::PrimaryAdSdk {
  public:
    explicit FailingSdk(engine::MainThreadDispatcher& d) : dispatcher_(d) {}
    void Initialize(std::function<void(const platform::InitializationStatus&)> done) override {
        done({});
    }
    // The callback runs before Load returns. The error lives on this stack frame, so its pointer
    // is valid only during the call.
    void Load(platform::FullScreenAdKind, const std::string&, const platform::AdRequest&,
              platform::FullScreenAdLoadCallback done) override {
        ++loads;
        platform::LoadAdError error{2, "Network error."};
        done(nullptr, &error);
    }
    class View : public platform::BannerView {
      public:
        // Reports to the handler set on this view, and does nothing if none was set. Banner
        // failures are not added to loads, which counts full-screen requests alone.
        void LoadAd(const platform::AdRequest&) override {
            if (failed) failed(platform::LoadAdError{2, "Network error."});
        }
        void Show() override {}
        void Hide() override {}
        void Destroy() override {}
        void SetOnBannerAdLoaded(std::function<void()>) override {}
        void SetOnBannerAdLoadFailed(std::function<void(const platform::LoadAdError&)> h) override {
            failed = std::move(h);
        }
        std::function<void(const platform::LoadAdError&)> failed;
    };
    std::shared_ptr<platform::BannerView> CreateBannerView(const std::string&, platform::AdSize,
                                                           platform::AdPosition) override {
        return std::make_shared<View>();
    }
    std::shared_ptr<platform::NativeAdLoader> CreateNativeAdLoader(const std::string&) override {
        return nullptr;
    }
    void PostToMainThread(std::function<void()> action) override {
        dispatcher_.Post(std::move(action));
    }
    long loads = 0;

  private:
    // Not owned: the engine that supplies the dispatcher must outlive this object.
    engine::MainThreadDispatcher& dispatcher_;
};

// Plays 3600 s in steps of 0.1 s, 36,000 frames in all, as fast as the machine can run them, since
// the manual clock moves only through Advance.
void BM_FailingHour(benchmark::State& state) {
    for (auto _ : state) {
        engine::ManualClock clock;
        engine::Engine eng{clock};
        FailingSdk sdk(eng.Dispatcher());
        auto parameters = std::make_shared<app::AdmobParameters>();
        app::AdmobController admob(parameters, /*isTest=*/true, sdk);
        admob.Initialize();
        std::size_t heapMinute = 0, waitsMinute = 0;
        constexpr int kFramesPerSecond = 10;
        for (int s = 0; s < 3600; ++s) {
            for (int f = 0; f < kFramesPerSecond; ++f) {
                clock.Advance(1.0 / kFramesPerSecond);
                eng.RunFrame();
            }
            // Tested after the frames of second 60, so the first sample is taken after 610 frames.
            // By then start-up allocations are in the baseline, and later growth points to
            // something piling up.
            if (s == 60) {
                heapMinute = mallinfo2().uordblks;
                waitsMinute = eng.GetScheduler().PendingCount();
            }
        }
        // Read before the counters are filled in, as storing those allocates too.
        const std::size_t heapEnd = mallinfo2().uordblks;
        state.counters["loads"] = static_cast<double>(sdk.loads);
        // Each side is converted before subtracting: a heap that shrank gives a negative number
        // instead of wrapping around as size_t would.
        state.counters["heap_growth_bytes"] =
            static_cast<double>(heapEnd) - static_cast<double>(heapMinute);
        state.counters["waits_minute_1"] = static_cast<double>(waitsMinute);
        // Compare with waits_minute_1: a steady retry cycle keeps the two close, while a wait left
        // behind by each failure would make this one climb with loads.
        state.counters["waits_end"] = static_cast<double>(eng.GetScheduler().PendingCount());
        state.counters["posts_end"] = static_cast<double>(eng.Dispatcher().PendingCount());
        // Shut down while the controller and the SDK are still alive; both are destroyed only at
        // the end of this iteration.
        eng.Shutdown();
    }
}
// One iteration is already a whole simulated hour, and the counters are assigned rather than
// summed, so further ones would only overwrite them.
BENCHMARK(BM_FailingHour)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
