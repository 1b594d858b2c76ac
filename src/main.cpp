// Command line, composition of the engine, platform services and app, and the frame loop.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "ads/ads_controller.h"
#include "app/ad_network_startup.h"
#include "catalogue/catalogue_keys.h"
#include "catalogue/install_folders.h"
#include "catalogue/installed_addon_index.h"
#include "catalogue/site_catalogue.h"
#include "catalogue/site_catalogue_updater.h"
#include "engine/asset_files.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/check_assets.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/package_asset_source.h"
#include "engine/physics.h"
#include "engine/sdl/sdl_events.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sdl/sdl_text_input.h"
#include "engine/template.h"
#include "engine/tween.h"
#include "engine/type_registry.h"
#include "engine/ui/screen.h"
#include "engine/ui/script.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "loading/stale_temp_files.h"
#include "platform/ads/ad_data.h"
#include "platform/ads/ad_scenario.h"
#include "platform/ads/desktop_ads.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/start_failure_notice.h"
#include "platform/desktop/window_title.h"
#include "platform/web/desktop_reachability.h"
#include "platform/web/minisign.h"
#include "process_wide_holders.h"
#include "register_all_types.h"
#include "shared_bindings.h"

namespace {

namespace fs = std::filesystem;

// Beside the binary (the build tree), then where an install puts them (bin/../share), then
// the source tree's.
std::string DefaultAssets(const char* argv0) {
    std::error_code ec;
    // Started through PATH (a menu entry), argv[0] names no folder: the kernel's link does.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = fs::weakly_canonical(fs::path(argv0), ec);
    for (const fs::path& candidate :
         {exe.parent_path() / "assets",
          exe.parent_path().parent_path() / "share" / "addon-installer" / "assets"}) {
        if (fs::is_directory(candidate, ec)) return candidate.string();
    }
    return ADDON_SOURCE_ASSETS;
}

struct Options {
    std::string assets;
    std::string assetsPackage;
    std::string dataDir;
    bool headless = false;
    std::string window = "540x960";
    std::string safeArea;
    bool offline = false;
    std::string locale;
    std::string script;
    std::string screenshotDir = "screenshots";
    std::int64_t frames = 0;
    double seconds = 0;
    double frameStep = 0;
    bool checkAssets = false;
    std::string scene;
    std::string javaClasspath;
    std::vector<std::string> javaOptions;
    std::string adScenario;
    std::string consentRegion = "other";
    std::string ads = "on";
    std::string openCommand;
    std::string catalogueUrl;
    std::vector<std::string> catalogueKeys;
};

// A --scene file as its folder and name inside the asset folder: the path as given when it lies
// there, else read from the asset folder, with or without the folder's own name in front
// ("assets/gameplay/mining.json" works from any working directory).
std::pair<std::string, std::string> SceneInAssets(const std::string& assetsRoot,
                                                  const std::string& scene) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(assetsRoot, ec);
    std::vector<fs::path> candidates = {fs::weakly_canonical(scene, ec).lexically_relative(root)};
    const fs::path given = fs::path(scene).lexically_normal();
    if (given.is_relative() && !given.empty()) {
        candidates.push_back(given);
        if (*given.begin() == root.filename()) {
            candidates.push_back(given.lexically_relative(*given.begin()));
        }
    }
    for (const auto& relative : candidates) {
        if (relative.empty() || *relative.begin() == ".." ||
            !engine::IsAssetFile((root / relative).string())) {
            continue;
        }
        return {relative.parent_path().generic_string(), relative.filename().generic_string()};
    }
    throw engine::ArgumentError("--scene " + scene + " is not a file in the asset folder " +
                                assetsRoot);
}

fs::path Absolute(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? fs::path(path) : absolute.lexically_normal();
}

// Every path of the command line made absolute against the working directory as it is at the
// start: a Java VM may change the working directory while it starts.
void MakePathsAbsolute(Options& o) {
    for (std::string* path :
         {&o.assets, &o.assetsPackage, &o.dataDir, &o.script, &o.screenshotDir, &o.adScenario}) {
        if (!path->empty()) *path = Absolute(*path).string();
    }
    for (std::string& key : o.catalogueKeys) key = Absolute(key).string();
    // A scene is also looked for inside the asset folder; only one found from here moves.
    std::error_code ec;
    if (!o.scene.empty() && fs::exists(o.scene, ec)) o.scene = Absolute(o.scene).string();
    // A program named with a folder; a bare name is looked up on PATH.
    if (o.openCommand.find('/') != std::string::npos) {
        o.openCommand = Absolute(o.openCommand).string();
    }
    std::string classpath;
    std::size_t start = 0;
    while (start <= o.javaClasspath.size() && !o.javaClasspath.empty()) {
        std::size_t end = o.javaClasspath.find(':', start);
        if (end == std::string::npos) end = o.javaClasspath.size();
        const std::string entry = o.javaClasspath.substr(start, end - start);
        if (!entry.empty()) {
            if (!fs::exists(entry, ec)) {
                throw engine::ArgumentError("--java-classpath: " + entry +
                                            " does not exist (a folder of classes or a jar)");
            }
            classpath += (classpath.empty() ? "" : ":") + Absolute(entry).string();
        }
        start = end + 1;
    }
    o.javaClasspath = classpath;
}

int CheckAssets(const Options& o) {
    engine::TypeRegistry registry;
    app::RegisterAllTypes(registry);
    auto errors = engine::ValidateAssets(o.assets, registry);
    // The shipped ad data is checked above; with a scenario, the start's own reading of all
    // of it, so the check refuses whatever the start would.
    if (!o.adScenario.empty()) {
        for (auto& e : platform::ValidateAdData(o.assets, o.adScenario)) {
            if (std::find(errors.begin(), errors.end(), e) == errors.end())
                errors.push_back(std::move(e));
        }
    }
    for (const auto& e : errors) std::cerr << e << "\n";
    if (!errors.empty()) {
        std::cerr << errors.size() << " asset error(s)\n";
        return 1;
    }
    std::cout << "assets ok: " << o.assets << "\n";
    return 0;
}

// The locale list is known only once the tables are loaded; --locale applies after that.
engine::Task<void> InitializeLocalization(platform::Localization* loc, std::string code) {
    auto init = loc->Initialize();
    co_await init;
    if (!code.empty()) {
        if (auto found = loc->FindLocale(code)) {
            loc->SetSelectedLocale(*found);
        } else {
            engine::Log::Error("--locale " + code + " is not among the shipped languages");
        }
    }
    // Once chosen: the line names the language the app runs in.
    engine::Log::Info("Locale " + loc->SelectedLocale().code);
}

// One run's engine side, in the order it is built and torn down in reverse.
struct Composition {
    explicit Composition(double frameStep)
        : fixedClock(frameStep > 0 ? std::make_unique<engine::FixedStepClock>(clock, frameStep)
                                   : nullptr) {}
    engine::MonotonicClock clock;
    // --frame-step: every frame moves time by one step, for scripts that must not depend on
    // the machine's speed.
    std::unique_ptr<engine::FixedStepClock> fixedClock;
    engine::Engine eng{fixedClock ? static_cast<engine::Clock&>(*fixedClock) : clock};
    std::unique_ptr<engine::SdlRenderer> renderer;
    std::unique_ptr<engine::UiSystem> ui;
    std::unique_ptr<engine::SdlEvents> events;
    std::unique_ptr<engine::SdlTextInput> textInput;
    std::unique_ptr<engine::AssetLibrary> assets;
    std::unique_ptr<engine::TemplateLibrary> templates;
    // A scene of its own (--scene) reads its templates from its folder.
    std::unique_ptr<engine::TemplateLibrary> sceneTemplates;
    engine::Container container;
    // The catalogue site's worker; stopped before the engine goes.
    std::unique_ptr<app::SiteCatalogueUpdater> siteCatalogue;
    bool siteOnline = false;  // what its start is asked for
    // Which installed files are up to date.
    std::unique_ptr<app::InstalledAddonIndex> installedIndex;
    std::unique_ptr<engine::UiDriver> driver;
    std::unique_ptr<engine::ScriptRunner> script;
    // The ad SDK stand-ins; declared last, so their threads stop before what they draw with.
    std::optional<platform::DesktopAds> ads;

    // Also when a start fails half-way (a script that cannot be read): the scene, with the
    // ads controller that uses the stand-ins, ends before the members do.
    ~Composition() {
        if (siteCatalogue) siteCatalogue->Stop();
        eng.Shutdown();
        // After the scene, whose pages listen to it.
        installedIndex.reset();
        app::AdsController::SetNetworksFactory({});
    }
};

// The window (or the offscreen frame), the interface, the frame-loop systems and the assets.
std::unique_ptr<Composition> Compose(const Options& o, const engine::TypeRegistry& registry) {
    auto c = std::make_unique<Composition>(o.frameStep);
    engine::VideoOptions video;
    video.headless = o.headless;
    auto size = engine::ParseWindowSize(o.window);
    if (!size) throw engine::ArgumentError("--window wants WxH, got " + o.window);
    video.windowSize = *size;
    // Only a script's screenshots read a window's frame back.
    video.keepFrames = !o.script.empty();
    video.defaultFont = (fs::path(o.assets) / "fonts/DejaVuSans.ttf").string();
    c->renderer = engine::CreateSdlRenderer(video);
    c->ui = std::make_unique<engine::UiSystem>(c->eng, c->renderer.get());
    if (!o.safeArea.empty()) {
        auto area = engine::ParseScreenArea(o.safeArea);
        if (!area) throw engine::ArgumentError("--safe-area wants x,y,w,h, got " + o.safeArea);
        c->ui->GetScreen().SetSafeArea(area);
    }
    c->events = std::make_unique<engine::SdlEvents>(*c->renderer, c->ui->GetInput());
    engine::AddSdlEventsSystem(c->eng, *c->events);
    c->textInput = std::make_unique<engine::SdlTextInput>();
    c->ui->SetTextInputHost(c->textInput.get());
    engine::InstallTweens(c->eng);
    engine::InstallPhysics(c->eng);
    engine::InstallAudioRelease(c->eng);

    c->assets = std::make_unique<engine::AssetLibrary>(o.assets, registry);
    engine::RegisterAudioAssets(*c->assets);
    c->templates = std::make_unique<engine::TemplateLibrary>(*c->assets);
    c->driver = std::make_unique<engine::UiDriver>(c->eng.GetScene(), c->ui->GetInput());
    return c;
}

// What the app's components are injected with.
void BindServices(engine::Container& container, const platform::DesktopServices& services,
                  engine::AssetLibrary& assets, engine::TemplateLibrary& templates) {
    app::BindSharedServices(container, services, assets, templates);
    container.Bind<platform::JavaBridge>(*services.javaBridge);
    container.Bind<platform::ContentOpener>(*services.contentOpener);
    container.Bind<platform::TextFolding>(*services.textFolding);
    container.Bind<engine::TextBoundaries>(*services.textBoundaries);
}

// The ad SDK stand-ins, and the ads controller's network side running on them.
void BindAds(const Options& o, Composition& c, const platform::DesktopServices& services,
             const std::string& dataDir) {
    auto& ads =
        c.ads.emplace(platform::DesktopAdsOptions{o.assets, dataDir, o.adScenario, o.consentRegion,
                                                  o.ads == "off", services.analytics.get()},
                      c.eng, c.container, *c.templates, *c.assets, services.reachability.get());
    c.container.Bind<platform::BannerSpace>(ads.Screen());
    c.container.Bind<platform::ConsentInformation>(ads.Consent());
    c.container.Bind(std::make_shared<app::AdsController::NetworksFactory>(
        [&ads, analytics = services.analytics.get()] {
            return std::make_unique<app::AdNetworkStartup>(app::AdNetworkServices{
                &ads.Primary(), &ads.Consent(), &ads.Secondary(), &ads.AppState(), analytics});
        }));
}

// The keys a site's catalogue may be signed with: the shipped ones and --catalogue-key files.
std::vector<platform::MinisignPublicKey> TrustedCatalogueKeys(const Options& o,
                                                              engine::AssetLibrary& assets) {
    std::vector<platform::MinisignPublicKey> keys;
    if (assets.Exists(app::kCatalogueKeysFile)) {
        keys = assets.LoadData<app::CatalogueKeys>(app::kCatalogueKeysFile)->Keys;
    }
    for (const auto& file : o.catalogueKeys) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        platform::MinisignPublicKey key;
        std::string problem;
        if (!in || !platform::ParseMinisignPublicKey(text.str(), key, problem)) {
            throw engine::ArgumentError("--catalogue-key " + file + ": " +
                                        (in ? problem : std::string("cannot be read")));
        }
        keys.push_back(key);
    }
    return keys;
}

// The catalogue site named by --catalogue-url, else by the settings; none when neither does.
// A refused address on the command line stops the start; one in the settings is left aside.
void SetUpCatalogueSite(const Options& o, Composition& c, const platform::DesktopServices& services,
                        const std::string& dataDir) {
    std::string url = o.catalogueUrl;
    if (url.empty()) url = services.settings->GetString(app::kCatalogueUrlSetting, "");
    if (url.empty()) return;
    if (auto problem = app::CatalogueUrlProblem(url); !problem.empty()) {
        const std::string line = "Catalogue site " + url + " refused: " + problem;
        if (!o.catalogueUrl.empty()) throw engine::ArgumentError("--catalogue-url: " + line);
        engine::Log::Error(line + " (setting " + app::kCatalogueUrlSetting + ")");
        return;
    }
    app::SiteCatalogueSetup setup{url, dataDir, TrustedCatalogueKeys(o, *c.assets), {}};
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(o.assets) / "strings", ec)) {
        if (e.path().extension() == ".json") setup.localeCodes.push_back(e.path().stem().string());
    }
    std::sort(setup.localeCodes.begin(), setup.localeCodes.end());
    c.siteCatalogue = std::make_unique<app::SiteCatalogueUpdater>(
        std::move(setup), *services.webRequests, *services.fileSystem, *services.analytics,
        *services.localization, *c.assets, c.container, &c.eng.Dispatcher());
    c.container.Bind<app::SiteCatalogueUpdater>(*c.siteCatalogue);
    const bool online =
        services.reachability->Current() != platform::NetworkReachability::NotReachable;
    // Once the first frame is drawn (what the first frame posts runs in the second): loading
    // libcurl and reading the saved catalogue beside the start made its first frame later.
    auto& dispatcher = c.eng.Dispatcher();
    dispatcher.Post([&dispatcher, site = c.siteCatalogue.get(), online] {
        dispatcher.Post([site, online] { site->StartOnce(online); });
    });
    c.siteOnline = online;
}

// The --script runner with the desktop's own verbs, started at the engine's event phase.
std::unique_ptr<engine::ScriptRunner> SetUpScript(const Options& o, Composition& c,
                                                  const platform::DesktopServices& services) {
    auto script = std::make_unique<engine::ScriptRunner>(
        c.eng, *c.driver, o.screenshotDir, [renderer = c.renderer.get()](const std::string& path) {
            return renderer->SaveScreenshot(path);
        });
    script->AddVerb("offline", [reachability = services.reachability.get()](
                                   const std::vector<std::string>& args) {
        if (auto* r = dynamic_cast<platform::DesktopReachability*>(reachability)) {
            r->SetForcedOffline(!args.empty() && args[0] == "on");
        }
    });
    // Keys held across commands, for walking: hold Right, wait 0.5, release Right.
    for (const bool down : {true, false}) {
        script->AddVerb(down ? "hold" : "release",
                        [&input = c.ui->GetInput(), down](const std::vector<std::string>& args) {
                            const auto key = engine::KeyFromName(args.empty() ? "" : args[0]);
                            if (!key) throw engine::ArgumentError("unknown key");
                            down ? input.KeyDown(*key) : input.KeyUp(*key);
                        });
    }
    // The app leaves and comes back, as on a phone.
    for (auto [verb, state] : {std::pair{"background", platform::AppState::Background},
                               std::pair{"foreground", platform::AppState::Foreground}}) {
        script->AddVerb(verb, [&ads = c.ads, state = state](const std::vector<std::string>&) {
            if (ads) ads->AppState().Set(state);
        });
    }
    // Waits (on the wall clock, at most SECONDS) for the catalogue site's answer, so a walk
    // sees the same catalogue however fast the network and the machine are.
    script->AddVerb("catalogue-answer", [&c](const std::vector<std::string>& args) {
        const double seconds = args.empty() ? 30.0 : std::stod(args[0]);
        const auto& site = c.siteCatalogue;
        if (site) site->StartOnce(c.siteOnline);  // a walk may ask before the second frame
        if (site && !site->WaitForAnswer(
                        std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000)))) {
            throw engine::WebError("no answer from the catalogue site");
        }
    });
    // Lists the visible objects, for writing scripts.
    script->AddVerb("dump", [&eng = c.eng](const std::vector<std::string>&) {
        eng.GetScene().Visit(
            [](engine::SceneObject& obj) { engine::Log::Info("object " + obj.Path()); }, false);
    });
    script->Load(o.script);
    script->Install();
    return script;
}

int RunApp(const Options& o) {
    platform::DesktopOptions desktop{o.assets, o.dataDir, o.offline};
    desktop.openLog = [](const std::string& dir) { engine::Log::Init(dir); };
    desktop.javaClasspath = o.javaClasspath;
    desktop.jvmOptions = o.javaOptions;
    if (!o.openCommand.empty()) desktop.openCommand = {o.openCommand};
    auto services = platform::CreateDesktopServices(desktop);
    const std::string dataDir = services.paths->DataDir();
    engine::Log::Info("addon-installer starting; assets " + o.assets + ", data " + dataDir);

    engine::TypeRegistry registry;
    app::RegisterAllTypes(registry);

    int exitCode = 0;
    {
        auto c = Compose(o, registry);
        // The app's name in the chosen language, not the binary's.
        platform::WindowTitle title(*services.localization,
                                    [renderer = c->renderer.get()](const std::string& text) {
                                        renderer->SetWindowTitle(text);
                                        engine::Log::Info("window title " + text);
                                    });
        InitializeLocalization(services.localization.get(), o.locale).Forget();
        title.Refresh();
        BindServices(c->container, services, *c->assets, *c->templates);
        if (o.ads != "none") BindAds(o, *c, services, dataDir);
        SetUpCatalogueSite(o, *c, services, dataDir);
        // Read once here; no installed file is hashed before something asks about it.
        c->installedIndex = std::make_unique<app::InstalledAddonIndex>(
            *services.fileSystem, *services.paths, &c->eng.Dispatcher());
        c->container.Bind<app::InstalledAddonIndex>(*c->installedIndex);
        app::WireProcessWideHolders(c->container);

        // A crash during an install can leave a temporary file where the add-ons go; nothing
        // else there is touched. No load has begun yet.
        app::DeleteStaleTempFiles(dataDir, app::InstallFolders(*c->assets));

        c->eng.SetTargetFrameRate(60);
        engine::SceneContext context(c->container);
        engine::TemplateRef sceneTemplate = c->templates->Get("scene.json");
        if (!o.scene.empty()) {
            const auto [folder, file] = SceneInAssets(o.assets, o.scene);
            c->sceneTemplates = std::make_unique<engine::TemplateLibrary>(*c->assets, folder);
            sceneTemplate = c->sceneTemplates->Get(file);
        }
        context.Load(c->eng.GetScene(), sceneTemplate);
        engine::Log::Info("target frame rate " + std::to_string(c->eng.TargetFrameRate()));

        if (!o.script.empty()) c->script = SetUpScript(o, *c, services);

        c->eng.Run(o.frames, o.seconds);
        // What the loop cost: the idle benches and tests read this line.
        engine::Log::Info("frame loop: " + std::to_string(c->eng.FrameCount()) + " frames, " +
                          std::to_string(c->eng.IdleWaits()) + " idle waits");
        if (c->script && c->script->Failed()) {
            std::cerr << "script failed: " << c->script->Failure() << "\n";
            exitCode = 1;
        }
        if (c->siteCatalogue) c->siteCatalogue->Stop();
        c->eng.Shutdown();
        app::ResetProcessWideHolders();
        engine::Audio::Close();
    }
    engine::Log::Info("addon-installer exited cleanly");
    engine::Log::Shutdown();
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"addon-installer: browse a catalogue of add-ons and install one"};
    Options o;
    o.assets = DefaultAssets(argv[0]);
    cli.add_option("--assets", o.assets, "Packaged asset folder")->capture_default_str();
    auto* assetsPackage = cli.add_option("--assets-package", o.assetsPackage,
                                         "Read the asset folder from inside this application "
                                         "package instead of --assets");
    cli.add_option("--data-dir", o.dataDir,
                   "Persistent data directory (default: the user's per-app data folder)");
    cli.add_flag("--headless", o.headless, "Run without a window (offscreen rendering)");
    cli.add_option("--window", o.window, "Window size WxH")->capture_default_str();
    cli.add_option("--safe-area", o.safeArea, "Simulated safe area x,y,w,h in pixels");
    cli.add_flag("--offline", o.offline, "Report no network");
    cli.add_option("--locale", o.locale, "Language code, e.g. en or ru");
    auto* script = cli.add_option("--script", o.script, "Drive the app from a command file");
    cli.add_option("--screenshot-dir", o.screenshotDir, "Where script screenshots go")
        ->capture_default_str();
    cli.add_option("--frames", o.frames, "Quit after N frames");
    cli.add_option("--seconds", o.seconds, "Quit after S seconds");
    cli.add_option("--frame-step", o.frameStep,
                   "With --script: every frame moves time by this many seconds, however long it "
                   "took, so a walk does not depend on the machine's speed")
        ->check(CLI::PositiveNumber)
        ->needs(script);
    cli.add_flag("--check-assets", o.checkAssets, "Validate every asset and exit");
    cli.add_option("--scene", o.scene,
                   "Run a scene file of the asset folder instead of the app, e.g. "
                   "assets/gameplay/mining.json");
    auto* classpath = cli.add_option("--java-classpath", o.javaClasspath,
                                     "Serve the Java bridge from a Java VM over these classes");
    cli.add_option("--java-option", o.javaOptions,
                   "With --java-classpath: one more option of the Java VM, e.g. -Xcheck:jni "
                   "(repeat for more)")
        ->allow_extra_args(false)
        ->needs(classpath);
    cli.add_option("--ad-scenario", o.adScenario,
                   "What the stand-in ad networks answer (see assets/ads/behaviour.json)");
    cli.add_option("--consent-region", o.consentRegion,
                   "eea: the consent form is required; other: it is not")
        ->check(CLI::IsMember({"eea", "other"}))
        ->capture_default_str();
    cli.add_option("--ads", o.ads,
                   "off: both ad networks answer no fill at once; none: no ad networks")
        ->check(CLI::IsMember({"on", "off", "none"}))
        ->capture_default_str();
    cli.add_option("--open-command", o.openCommand,
                   "Program that opens an installed add-on file, given its path (default: "
                   "xdg-open)");
    cli.add_option("--catalogue-url", o.catalogueUrl,
                   "Catalogue site to keep the catalogue from (https, or http to this machine)");
    cli.add_option("--catalogue-key", o.catalogueKeys,
                   "A minisign public-key file whose signatures a catalogue site may carry");
    CLI11_PARSE(cli, argc, argv);

    // The package's assets are served under a path of their own for the whole run.
    std::unique_ptr<engine::AssetMount> packageMount;
    const platform::StartFailureNotice failure(o.headless);
    try {
        MakePathsAbsolute(o);
        if (*assetsPackage) {
            auto package = std::make_shared<engine::PackageAssetSource>(o.assetsPackage);
            o.assets = package->Root();
            packageMount = std::make_unique<engine::AssetMount>(std::move(package));
        }
    } catch (const std::exception& e) {
        failure.Report(e.what(), std::cerr);
        return 2;
    }
    if (o.checkAssets) return CheckAssets(o);
    try {
        return RunApp(o);
    } catch (const std::exception& e) {
        failure.Report(engine::DescribeError(e), std::cerr);
        engine::Log::Exception(e);
        return 2;
    }
}
