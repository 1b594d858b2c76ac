// The add-on list page with generated catalogues of 100, 1,000 and 10,000 entries, built
// from the shipped page, row and ad templates with the desktop localisation (ICU) and drawn
// by the SDL renderer headless on a 1080x1920 frame:
//   BM_BuildAddonsPage/N   page creation through the container plus its first frame (the
//                          rows and ad views are made there), layout and drawing included;
//   BM_ScrollAddonsPage/N  one frame while the list moves (the content steps every frame,
//                          as a drag would move it): layout, culling and drawing;
//   BM_ScrollAddonsPageNoDrawing/N  the same frame without a renderer: the engine's part;
// with counters for the objects made, the graphics drawn per frame and the memory the page
// takes (resident set before and after building it).
//   BM_BuildAddonsPageAds/V/1000, BM_ScrollAddonsPageAds/V/1000  the same with physics on,
//                          V 0: the ad places as plain placeholder views, V 1: the shipped
//                          native ad views with their guards and colliders, filled by the
//                          native unit from the stand-in's inventory (before the scroll).
//   BM_FilterAddonsPage/N  one keystroke in the search field ("number 12" typed and erased a
//                          letter at a time): matching the folded texts, switching the rows
//                          and moving the ad places; BM_FilterAddonsPageFrame/N the same with
//                          the frame that lays out and draws the result.
//   build/<dir>/bench/catalogue_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/admob/native_ad_controller.h"
#include "ads/admob/native_components_container.h"
#include "app/page_opener.h"
#include "catalogue/addon_data.h"
#include "catalogue/addon_list_loader.h"
#include "catalogue/addon_search.h"
#include "catalogue/native_ad_spawner_on_addons_list.h"
#include "catalogue/register_catalogue_types.h"
#include "engine/assets.h"
#include "engine/clock.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/template.h"
#include "engine/tween.h"
#include "engine/type_registry.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_types.h"
#include "platform/ads/desktop_native_ad_loader.h"
#include "platform/ads/native_ad_inventory.h"
#include "platform/ads/native_ad_tracker.h"
#include "platform/desktop/desktop_localization.h"
#include "platform/desktop/desktop_text_folding.h"
#include "platform/files/settings_store.h"
#include "register_all_types.h"
#include "settings/button_sound_player.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path() / "assets";
constexpr const char* kPage = "catalogue/addons.json";
constexpr const char* kContent = "Safe/List/Viewport/Content";

// Nothing is remembered between runs.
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

// Heap bytes in use (freed memory that the allocator keeps does not count).
std::size_t HeapBytes() {
    return mallinfo2().uordblks;
}

std::size_t ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// A catalogue of `count` entries cycling through the shipped ones (their icons are shared,
// as a shipped catalogue shares its images), with English names in a strings folder.
struct GeneratedCatalogue {
    std::shared_ptr<app::AddonDataList> list;
    fs::path stringsDir;

    GeneratedCatalogue(engine::AssetLibrary& assets, int count) {
        auto shipped = assets.LoadData<app::AddonDataList>("data/catalogue.json");
        list = std::make_shared<app::AddonDataList>();
        nlohmann::json names = nlohmann::json::object();
        for (int i = 0; i < count; ++i) {
            app::AddonData a =
                shipped->Addons[static_cast<std::size_t>(i) % shipped->Addons.size()];
            a.Key = "generated" + std::to_string(i);
            names[a.Key + "Name"] = "Generated add-on number " + std::to_string(i + 1);
            list->Addons.push_back(std::move(a));
        }
        std::random_device rd;
        stringsDir = fs::temp_directory_path() / ("catalogue-bench-" + std::to_string(rd()));
        fs::create_directories(stringsDir);
        nlohmann::json tables = {{"AddonDataTable", names}};
        std::ofstream(stringsDir / "en.json") << tables.dump();
    }
    ~GeneratedCatalogue() {
        std::error_code ec;
        fs::remove_all(stringsDir, ec);
    }
};

// The native unit's network: the stand-in's loader answering at once, posts to the engine.
class BenchNativeNetwork : public app::NativeAdNetwork {
  public:
    BenchNativeNetwork(engine::Engine& eng, std::shared_ptr<platform::NativeAdTracker> tracker)
        : eng_(eng), supply_(std::make_shared<platform::NativeAdSupply>()) {
        supply_->inventory = platform::NativeAdInventory::Load(
            kAssets.string(), platform::kNativeAdInventoryFile, {"en"});
        supply_->assetsRoot = kAssets.string();
        supply_->tracker = tracker;
    }
    bool IsInitialized() const override { return true; }
    std::int32_t NativePoolSize() const override { return 3; }
    std::uint32_t NativeDisablerLayer() const override { return 32; }
    std::shared_ptr<platform::NativeAdLoader> CreateNativeAdLoader(const std::string& id) override {
        return std::make_shared<platform::DesktopNativeAdLoader>(id, supply_);
    }
    void PostToMainThread(std::function<void()> action) override {
        eng_.Dispatcher().Post(std::move(action));
    }

  private:
    engine::Engine& eng_;
    std::shared_ptr<platform::NativeAdSupply> supply_;
};

enum class AdPlaces { Shipped, Placeholder, Native };

// The engine, interface system, renderer and services the list page needs.
struct World {
    engine::TypeRegistry registry;
    engine::AssetLibrary assets{kAssets.string(), registry};
    engine::TemplateLibrary templates{assets};
    engine::ManualClock clock;
    engine::Engine eng{clock};
    std::unique_ptr<engine::SdlRenderer> renderer;
    std::unique_ptr<engine::UiSystem> ui;
    engine::Container container;
    MemorySettings settings;
    std::unique_ptr<GeneratedCatalogue> catalogue;
    std::unique_ptr<platform::DesktopLocalization> localization;
    platform::DesktopTextFolding folding;
    engine::SceneObject* canvas = nullptr;
    AdPlaces places = AdPlaces::Shipped;
    std::shared_ptr<platform::NativeAdTracker> tracker;
    std::unique_ptr<BenchNativeNetwork> network;
    std::unique_ptr<app::NativeAdController> native;

    World(int count, bool draw, AdPlaces adPlaces = AdPlaces::Shipped) : places(adPlaces) {
        app::RegisterAllTypes(registry);

        engine::VideoOptions video;
        video.headless = true;
        video.windowSize = {1080, 1920};
        video.defaultFont = (kAssets / "fonts/DejaVuSans.ttf").string();
        if (draw) renderer = engine::CreateSdlRenderer(video);
        ui = std::make_unique<engine::UiSystem>(eng, renderer.get());
        engine::InstallTweens(eng);

        catalogue = std::make_unique<GeneratedCatalogue>(assets, count);
        localization = std::make_unique<platform::DesktopLocalization>(
            catalogue->stringsDir.string(), settings,
            [] { return std::vector<std::string>{"en"}; });
        localization->Initialize().Forget();

        engine::Scene& scene = eng.GetScene();
        auto& root = scene.CreateObject("Canvas");
        root.AddComponent<engine::Canvas>();
        canvas = &root;
        // Bound, never injected nor run: the page's buttons only look them up.
        auto& services = scene.CreateObject("Services");
        services.SetActive(false);
        container.Bind<app::PageOpener>(services.AddComponent<app::PageOpener>());
        container.Bind<app::ButtonSoundPlayer>(services.AddComponent<app::ButtonSoundPlayer>());
        container.Bind<platform::Localization>(*localization);
        container.Bind<platform::TextFolding>(folding);
        container.Bind<engine::AssetLibrary>(assets);
        if (places != AdPlaces::Shipped) engine::InstallPhysics(eng);
        if (places == AdPlaces::Native) {
            tracker = std::make_shared<platform::NativeAdTracker>(nullptr);
            platform::NativeAdTracker::Install(tracker, eng);
            network = std::make_unique<BenchNativeNetwork>(eng, tracker);
            native = std::make_unique<app::NativeAdController>("bench", *network);
            native->LoadAd();
        }
        eng.RunFrame();
    }
    ~World() {
        eng.Shutdown();
        native.reset();
    }

    void Frame() {
        clock.Advance(1.0 / 60);
        eng.RunFrame();
    }

    // The page with this catalogue, built in its first frame.
    engine::SceneObject& Build() {
        engine::SceneObject& page = container.Instantiate(templates.Get(kPage), canvas);
        auto* content = page.Find(kContent);
        content->GetComponent<app::AddonListLoader>()->SetAddonsData(catalogue->list);
        if (places == AdPlaces::Placeholder) {
            content->GetComponent<app::NativeAdSpawnerOnAddonsList>()->SetNativeAdTemplate(
                templates.Get("catalogue/native_ad_placeholder.json"));
        }
        Frame();
        return page;
    }
    // Frames until every ad place of `page` is filled (one pairing a frame at most).
    void FillAdPlaces(engine::SceneObject& page) {
        auto views =
            page.Find(kContent)->GetComponentsInChildren<app::NativeComponentsContainer>(true);
        for (int i = 0; i < 5000; ++i) {
            if (std::all_of(views.begin(), views.end(), [](auto* v) { return v->IsFilled(); })) {
                return;
            }
            Frame();
        }
    }
    void Destroy(engine::SceneObject& page) {
        eng.GetScene().Destroy(page);
        Frame();
    }
};

void BuildAddonsPage(benchmark::State& state, int count, AdPlaces places) {
    World world(count, true, places);
    world.Destroy(world.Build());  // templates compiled, images and glyphs cached
    std::size_t objects = 0;
    for (auto _ : state) {
        engine::SceneObject& page = world.Build();
        state.PauseTiming();
        objects = world.eng.GetScene().ObjectCount();
        world.Destroy(page);
        state.ResumeTiming();
    }
    state.counters["entries"] = count;
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["us/entry"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void BM_BuildAddonsPage(benchmark::State& state) {
    BuildAddonsPage(state, static_cast<int>(state.range(0)), AdPlaces::Shipped);
}
BENCHMARK(BM_BuildAddonsPage)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);

void BM_BuildAddonsPageAds(benchmark::State& state) {
    BuildAddonsPage(state, static_cast<int>(state.range(1)),
                    state.range(0) ? AdPlaces::Native : AdPlaces::Placeholder);
}
BENCHMARK(BM_BuildAddonsPageAds)->Args({0, 1000})->Args({1, 1000})->Unit(benchmark::kMillisecond);

// Frames while the list moves; with `draw` the SDL renderer draws each one, without it the
// frame is the engine's part only (layout, culling, the draw list).
void ScrollAddonsPage(benchmark::State& state, bool draw, int count,
                      AdPlaces places = AdPlaces::Shipped) {
    World world(count, draw, places);
    const std::size_t heapBefore = HeapBytes();
    engine::SceneObject& page = world.Build();
    world.Frame();
    if (places == AdPlaces::Native) world.FillAdPlaces(page);
    const std::size_t heapAfter = HeapBytes();
    auto* scroll = page.Find("Safe/List")->GetComponent<engine::ScrollRect>();
    scroll->SetInertia(false);
    const float range = page.Find(kContent)->GetComponent<engine::RectTransform>()->RectSize().y;
    float y = 0;
    std::size_t drawn = 0, visited = 0, frames = 0;
    const auto arrangedBefore = engine::LayoutGroup::ArrangeCount();
    for (auto _ : state) {
        // 40 units a frame down the list, and back to the top at its end.
        y += 40;
        if (y > range - 1400) y = 0;
        scroll->SetContentPosition({0, y});
        world.Frame();
        drawn += world.ui->LastStats().drawn;
        visited += world.ui->LastStats().visited;
        ++frames;
    }
    const double n = static_cast<double>(frames);
    state.counters["arranges/frame"] =
        static_cast<double>(engine::LayoutGroup::ArrangeCount() - arrangedBefore) / n;
    state.counters["entries"] = count;
    state.counters["drawn/frame"] = static_cast<double>(drawn) / n;
    state.counters["visited/frame"] = static_cast<double>(visited) / n;
    state.counters["page_MiB"] = static_cast<double>(heapAfter - heapBefore) / (1024.0 * 1024.0);
    state.counters["KiB/entry"] =
        static_cast<double>(heapAfter - heapBefore) / 1024.0 / static_cast<double>(count);
    state.counters["rss_MiB"] = static_cast<double>(ResidentBytes()) / (1024.0 * 1024.0);
    if (auto* physics = engine::PhysicsWorld::For(world.eng.GetScene())) {
        state.counters["colliders"] = static_cast<double>(physics->ColliderCount());
    }
}

void BM_ScrollAddonsPage(benchmark::State& state) {
    ScrollAddonsPage(state, true, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ScrollAddonsPage)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);

void BM_ScrollAddonsPageNoDrawing(benchmark::State& state) {
    ScrollAddonsPage(state, false, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ScrollAddonsPageNoDrawing)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);

void BM_ScrollAddonsPageAds(benchmark::State& state) {
    ScrollAddonsPage(state, true, static_cast<int>(state.range(1)),
                     state.range(0) ? AdPlaces::Native : AdPlaces::Placeholder);
}
BENCHMARK(BM_ScrollAddonsPageAds)->Args({0, 1000})->Args({1, 1000})->Unit(benchmark::kMillisecond);

}  // namespace

// Keystrokes in the search field of a page of `count` entries; with `frame` each is followed
// by the frame that shows it.
void FilterAddonsPage(benchmark::State& state, bool frame) {
    const int count = static_cast<int>(state.range(0));
    World world(count, true);
    engine::SceneObject& page = world.Build();
    world.Frame();
    auto* field = page.Find("Safe/Search")->GetComponent<engine::TextField>();
    const std::string word = "number 12";
    std::vector<std::string> keystrokes;
    for (std::size_t n = 1; n <= word.size(); ++n) keystrokes.push_back(word.substr(0, n));
    for (std::size_t n = word.size() - 1; n > 0; --n) keystrokes.push_back(word.substr(0, n));
    keystrokes.push_back("");
    std::size_t next = 0, shown = 0, strokes = 0;
    auto* content = page.Find(kContent);
    for (auto _ : state) {
        field->SetValue(keystrokes[next]);
        next = (next + 1) % keystrokes.size();
        if (frame) world.Frame();
        state.PauseTiming();
        for (const auto& child : content->Children()) shown += child->ActiveSelf();
        ++strokes;
        state.ResumeTiming();
    }
    app::AddonSearch::ResetForTests();
    state.counters["entries"] = count;
    state.counters["shown/keystroke"] = static_cast<double>(shown) / static_cast<double>(strokes);
}
void BM_FilterAddonsPage(benchmark::State& state) {
    FilterAddonsPage(state, false);
}
BENCHMARK(BM_FilterAddonsPage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
void BM_FilterAddonsPageFrame(benchmark::State& state) {
    FilterAddonsPage(state, true);
}
BENCHMARK(BM_FilterAddonsPageFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
