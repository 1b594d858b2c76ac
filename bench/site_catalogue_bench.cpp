// The catalogue site's costs:
//   BM_CheckAndVerifySiteCatalogue/N  what the worker does with a new catalogue of N entries
//                          before fetching anything else: the signature (minisign's prehashed
//                          Ed25519, made by Debian's minisign at set-up) and the document's
//                          checks (JSON read with depth and duplicate checks, entry checks);
//   BM_ShowSavedCatalogue/N  the main thread's part at the next list page build: the saved
//                          entries made into the catalogue model (images are read on draw);
//   BM_StartMainThread     what the start's own thread spends on a site: the updater made and
//                          its worker started (answering 304 or not, the answer is the worker's),
//                          against BM_StartNoSite, the same start without one.
//   build/default/bench/site_catalogue_bench --benchmark_repetitions=5
//   --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "catalogue/addon_data.h"
#include "catalogue/site_catalogue.h"
#include "catalogue/site_catalogue_updater.h"
#include "engine/assets.h"
#include "engine/container.h"
#include "engine/type_registry.h"
#include "platform/desktop/desktop_analytics.h"
#include "platform/desktop/desktop_localization.h"
#include "platform/files/desktop_file_system.h"
#include "platform/files/desktop_settings_store.h"
#include "platform/web/desktop_web_request.h"
#include "platform/web/minisign.h"
#include "register_all_types.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path() / "assets";

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of this run's own, removed at exit.
struct Folder {
    Folder() {
        char name[] = "/tmp/addon-site-bench-XXXXXX";
        path = ::mkdtemp(name);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

Folder& Work() {
    static Folder folder;
    return folder;
}

nlohmann::json Entries(int n, const std::string& icon) {
    nlohmann::json addons = nlohmann::json::array();
    for (int i = 0; i < n; ++i) {
        const std::string key = "entry_" + std::to_string(i);
        addons.push_back({{"Key", key},
                          {"Versions", "1.20.0+"},
                          {"Icon", icon},
                          {"Screenshots", {icon, icon}},
                          {"FileKey", "addons/" + key + ".zip"}});
    }
    return addons;
}

struct Signed {
    std::string text, signature;
    std::vector<platform::MinisignPublicKey> keys;
    bool ok = false;
};

Signed MakeSigned(int n) {
    Signed s;
    const fs::path dir = Work().path / ("signed" + std::to_string(n));
    fs::create_directories(dir);
    s.text = nlohmann::json{{"Addons", Entries(n, "images/icons/a.png")}}.dump(1);
    std::ofstream(dir / "catalogue.json") << s.text;
    const std::string keys = "-p " + (dir / "k.pub").string() + " -s " + (dir / "k.sec").string();
    if (std::system(("minisign -G -W " + keys + " >/dev/null 2>&1 </dev/null").c_str()) != 0 ||
        std::system(("minisign -S -s " + (dir / "k.sec").string() + " -m " +
                     (dir / "catalogue.json").string() + " >/dev/null 2>&1 </dev/null")
                        .c_str()) != 0) {
        return s;
    }
    s.signature = ReadText(dir / "catalogue.json.minisig");
    platform::MinisignPublicKey key;
    std::string problem;
    s.ok = platform::ParseMinisignPublicKey(ReadText(dir / "k.pub"), key, problem);
    s.keys = {key};
    return s;
}

void BM_CheckAndVerifySiteCatalogue(benchmark::State& state) {
    // Made once per size: the library runs this function more than once.
    static std::map<std::int64_t, Signed> made;
    if (!made.count(state.range(0)))
        made[state.range(0)] = MakeSigned(static_cast<int>(state.range(0)));
    const Signed& s = made[state.range(0)];
    if (!s.ok) {
        state.SkipWithError("no key pair or signature from minisign");
        return;
    }
    for (auto _ : state) {
        if (!platform::MinisignSignatureProblem(s.text, s.signature, s.keys).empty()) {
            state.SkipWithError("the signature did not verify");
            return;
        }
        auto doc = app::CheckSiteCatalogue(s.text, "catalogue.json");
        benchmark::DoNotOptimize(doc);
    }
    state.counters["bytes"] = static_cast<double>(s.text.size());
}
BENCHMARK(BM_CheckAndVerifySiteCatalogue)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ShowSavedCatalogue(benchmark::State& state) {
    const fs::path data = Work().path / "data";
    fs::create_directories(data / "site/images");
    fs::copy_file(kAssets / "images/catalogue/icons/lava_forge.png", data / "site/images/a.png",
                  fs::copy_options::overwrite_existing);
    const nlohmann::json addons = Entries(static_cast<int>(state.range(0)), "site/images/a.png");
    engine::TypeRegistry registry;
    app::RegisterAllTypes(registry);
    for (auto _ : state) {
        engine::AssetLibrary assets(data.string(), registry);
        auto list = app::AddonDataList::FromJson(addons, assets, "site/catalogue.json");
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_ShowSavedCatalogue)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

struct StartServices {
    StartServices()
        : settings(Work().path.string()),
          localization((kAssets / "strings").string(), settings),
          analytics(Work().path.string()),
          requests(kAssets.string()),
          assets((app::RegisterAllTypes(registry), kAssets.string()), registry) {}
    platform::DesktopFileSystem files;
    platform::DesktopSettingsStore settings;
    platform::DesktopLocalization localization;
    platform::DesktopAnalytics analytics;
    platform::DesktopWebRequestFactory requests;
    engine::TypeRegistry registry;
    engine::AssetLibrary assets;
    engine::Container container;
};

// The main thread's share of a start with a site: nothing is listening at the address, so the
// worker ends at once; its time is not counted.
void BM_StartMainThread(benchmark::State& state) {
    StartServices s;
    const fs::path data = Work().path / "start";
    fs::create_directories(data);
    for (auto _ : state) {
        auto updater = std::make_unique<app::SiteCatalogueUpdater>(
            app::SiteCatalogueSetup{"http://127.0.0.1:9/", data.string(), {}, {"en", "ru"}},
            s.requests, s.files, s.analytics, s.localization, s.assets, s.container, nullptr);
        updater->Start(true);
        state.PauseTiming();
        updater.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartMainThread)->Unit(benchmark::kMicrosecond);

void BM_StartNoSite(benchmark::State& state) {
    for (auto _ : state) benchmark::ClobberMemory();
}
BENCHMARK(BM_StartNoSite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
