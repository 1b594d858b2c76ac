/*
 * Builds the app shell that the tests run on. The constructor sets up a temporary asset folder,
 * the type registry and the libraries, writes the standard templates and then calls Start. Start
 * makes the engine harness, binds the fixture's services into its container and adds an ads
 * controller. Restart replaces only the harness and what lives in it, so files, libraries and
 * scripted ads carry over. Scenes are not loaded here: a test calls LoadScene after each start.
 */
#include "shell_fixture.h"

#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "app/application_start_point.h"
#include "app/page.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "engine/ui/ui_types.h"
#include "register_all_types.h"

namespace app::testing {

namespace fs = std::filesystem;

namespace {

// Appends the scripted sources when the controller's consent step ends.
class ScriptedNetworks : public IAdNetworksStartup {
  public:
    // Keeps references only: the ads belong to the fixture and outlive each of these objects,
    // which the factory makes anew on request.
    ScriptedNetworks(IInterAd& inter, IAppOpenAd& appOpen, IBannerAd& banner)
        : inter_(inter), appOpen_(appOpen), banner_(banner) {}
    void Start(AdsController&, const GeneralAdSettings&) override {}
    void FillWaterfalls(AdWaterfalls& w) override {
        w.inter.AddLastToWaterfall(inter_);
        w.appOpen.AddLastToWaterfall(appOpen_);
        w.banner.AddLastToWaterfall(banner_);
    }

  private:
    IInterAd& inter_;
    IAppOpenAd& appOpen_;
    IBannerAd& banner_;
};

// Feeds both the page files and the provider's map, so a page missing from this list would have
// neither.
const Page kAllPages[] = {Page::StartLoading,   Page::StartMenu,     Page::Addons,
                          Page::AddonInfo,      Page::AddonMoreInfo, Page::AddonPreInstaller,
                          Page::AddonInstaller, Page::Settings,      Page::Politics,
                          Page::Instruction,    Page::NoConnection};

}  // namespace

// Components and children are pasted in as raw JSON, so each must be the text of a whole array,
// and the name must need no escaping.
std::string PageJson(const std::string& name, const std::string& components,
                     const std::string& children) {
    return R"({"name": ")" + name +
           R"(", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              "components": )" +
           components + R"(, "children": )" + children + "}";
}

// The order matters: the types are registered and the files written before Start brings up an
// engine that may use them.
ShellTest::ShellTest() {
    std::random_device rd;
    // The random suffix keeps test processes running side by side out of each other's folders.
    root = fs::temp_directory_path() / ("shell_test_" + std::to_string(rd()));
    fs::create_directories(root);

    app::RegisterAllTypes(registry);
    assets = std::make_unique<engine::AssetLibrary>(root.string(), registry);
    templates = std::make_unique<engine::TemplateLibrary>(*assets);

    // Opening runs from 1 to 0 while closing runs from 0 to -1, so both pages move the same way by
    // the same distance; the return pair runs the other way.
    Write("data/slides.json", R"({
        "type": "PositionAnimationParameters",
        "OpenAnimationParameter": {"AnimationStartPosition": [1, 0], "AnimationEndPosition": [0, 0]},
        "CloseAnimationParameter": {"AnimationStartPosition": [0, 0], "AnimationEndPosition": [-1, 0]},
        "ReturnOpenAnimationParameter": {"AnimationStartPosition": [-1, 0], "AnimationEndPosition": [0, 0]},
        "ReturnCloseAnimationParameter": {"AnimationStartPosition": [0, 0], "AnimationEndPosition": [1, 0]}
    })");
    std::string rows;
    for (Page page : kAllPages) {
        const std::string name = PageName(page);
        Write("templates/pages/" + name + ".json", PageJson(name));
        // The comma goes before every row but the first, since JSON allows none after the last.
        if (!rows.empty()) rows += ",\n";
        rows += R"({"pageTemplate": "pages/)" + name + R"(.json", "page": ")" + name + R"("})";
    }
    Write("templates/nav.json", R"({
        "name": "Nav",
        "children": [
          {"name": "Canvas",
           "components": [{"type": "Canvas"},
                          {"type": "PageAnimator", "AnimationDuration": 0.5,
                           "positionAnimationParameters": "data/slides.json"}],
           "children": [
             {"name": "Pages",
              "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              "components": [{"type": "PageOpener"}]}
           ]},
          {"name": "Registry", "components": [{"type": "PageProvider", "pageTemplateMap": [)" +
                                    rows + R"(]}]},
          {"name": "Installers",
           "components": [{"type": "PageAnimatorInstaller"}, {"type": "PageOpenerInstaller"},
                          {"type": "PageProviderInstaller"}]}
        ]
    })");

    localization.Initialize().Forget();
    // A static, so a value set by an earlier test would otherwise carry over into this one.
    ApplicationStartPoint::IsSoundEnabled = false;
    Start();
}

ShellTest::~ShellTest() {
    // The log says why a step failed inside the frame loop.
    if (HasFailure()) {
        for (const auto& line : log->Lines()) {
            std::cerr << "  log " << engine::LogLevelName(line.level) << ": " << line.message
                      << "\n";
        }
    }
    // The engine shuts down and is destroyed while the fakes, ads and libraries it refers to still
    // exist, and before its asset folder goes.
    if (run) run->eng.Shutdown();
    run.reset();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root, ec);
}

// Replaces any existing file and creates missing folders. The temporary stream closes at the end
// of the statement, so the text is on disk when the call returns.
void ShellTest::Write(const std::string& path, const std::string& text) {
    const fs::path full = root / path;
    fs::create_directories(full.parent_path());
    std::ofstream(full) << text;
}

void ShellTest::Start() {
    run = std::make_unique<engine::testing::EngineHarness>(
        static_cast<engine::testing::FakeServices*>(this), [this](engine::Container& c) {
            // These are fixture members, so every harness started by the same test gets the same
            // objects.
            c.Bind<RandomSource>(random);
            c.Bind<engine::AssetLibrary>(*assets);
            c.Bind<engine::TemplateLibrary>(*templates);
            c.Bind(std::make_shared<AdsController::NetworksFactory>(
                [this] { return std::make_unique<ScriptedNetworks>(inter, appOpen, banner); }));
        });
    engine::InstallTweens(run->eng);
    auto adSettings = std::make_shared<GeneralAdSettings>();
    auto& overlay = run->eng.GetScene().CreateObject("Overlay").AddComponent<engine::CanvasGroup>();
    // The scene owns the controller; this pointer is valid until the harness goes, and each Start
    // sets it again.
    ads = &run->eng.GetScene().CreateObject("Ads").AddComponent<AdsController>(
        adSettings, engine::Ref<engine::CanvasGroup>(overlay));
    ads->Inject(run->container);  // made outside the container: reachability from its fakes
    ads->StartLoadingAds();
    // Reports the banner as loaded by hand, but only if something has subscribed by now.
    if (banner.onLoaded) banner.onLoaded(banner);
}

// The old harness is gone before the new one is made. References to its scene objects become
// invalid, and the new scene holds no pages until a test loads them.
void ShellTest::Restart() {
    run->eng.Shutdown();
    run.reset();
    Start();
}

engine::SceneObject& ShellTest::LoadScene(const std::string& path) {
    engine::SceneContext context(run->container);
    return context.Load(run->eng.GetScene(), templates->Get(path));
}

// Without a parent the object goes straight into the scene.
engine::SceneObject& ShellTest::Create(const std::string& path, engine::SceneObject* parent) {
    if (parent) return run->container.Instantiate(templates->Get(path), parent);
    return run->container.Instantiate(templates->Get(path), run->eng.GetScene());
}

void ShellTest::Frame(double dt) {
    run->Step(dt);
}

void ShellTest::Frames(int n, double dt) {
    run->Frames(n, dt);
}

void ShellTest::BackKey(double dt) {
    run->BackKey(dt);
}

// Needs a loaded scene, because Pages is found through the opener in the container. The names come
// in child order, and children that are listed but no longer live are left out.
std::vector<std::string> ShellTest::PageNames() {
    std::vector<std::string> names;
    if (auto* pages = Pages()) {
        for (const auto& child : pages->Children()) {
            if (child->IsLive()) names.push_back(child->Name());
        }
    }
    return names;
}

}  // namespace app::testing
