/*
 * Loads the shipped scene into an engine drawn by a headless renderer and driven by a manual
 * clock, then checks page rectangles in two ways: against recorded text, and against the room a
 * banner needs. The base fixture builds and binds the services, lets a derived fixture add its own
 * through a hook, and only then loads the scene and runs it up to the start menu. Both tests
 * repeat one cycle: open a page, run frames until it has settled, read rectangles from the current
 * page object. The banner fixture inherits that setup and adds a search for click handlers near
 * the strip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/banner_area_fitter.h"
#include "app/page.h"
#include "app/page_opener.h"
#include "catalogue/addon_data.h"
#include "catalogue/addon_installer_error_state.h"
#include "catalogue/addon_installer_page.h"
#include "catalogue/installed_file_location.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/template.h"
#include "engine/tween.h"
#include "engine/ui/ui.h"
#include "platform/ads/desktop_ad_screen.h"
#include "platform/desktop/desktop_localization.h"
#include "register_all_types.h"
#include "support/engine_fixture.h"
#include "support/headless_renderer.h"

// Every shipped page at a small and a tall phone size, arranged by the shipped scene with the
// real text measures: the rectangle of every active object on screen must stay what it was
// recorded as (tests/catalogue/data/layout_rects_<W>x<H>.txt). After a deliberate change to
// the pages, record them again with ADDON_RECORD_LAYOUT=1.
namespace app {
namespace {

const std::string kRectsAssets = ADDON_SOURCE_ASSETS;
// This points into the source tree, so a recording run overwrites the files that later runs
// compare against.
const std::string kRecorded = std::string(ADDON_SOURCE_DIR) + "/tests/catalogue/data";

// The language picks the strings the pages are laid out with. It is not part of the recorded
// file's name, so the recording suite can hold only one language per size.
struct PhoneSize {
    int w, h;
    const char* language = "en";
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The language is
// left out, so 540x960 in "en" and in "ru" print alike and only the test name tells them apart.
void PrintTo(const PhoneSize& c, std::ostream* os) {
    *os << c.w << 'x' << c.h;
}

// The order matters twice: it is the order of the sections in the recorded files, and the last
// page is the one still open when the banner test checks the fitter after hiding the banner.
const Page kPages[] = {Page::StartMenu,      Page::Settings,      Page::Politics,
                       Page::Instruction,    Page::NoConnection,  Page::Addons,
                       Page::AddonInfo,      Page::AddonMoreInfo, Page::AddonPreInstaller,
                       Page::AddonInstaller, Page::StartLoading};

class LayoutRectsTest : public ::testing::TestWithParam<PhoneSize> {
  protected:
    void SetUp() override {
        app::RegisterAllTypes(registry);
        const PhoneSize size = GetParam();
        std::string whyNot;
        renderer = testing_support::CreateHeadlessRenderer(size.w, size.h, whyNot);
        // A skip here returns from SetUp and GoogleTest passes over the test body, but TearDown
        // still runs, so TearDown may not rely on anything created below this line.
        if (!renderer) GTEST_SKIP() << "no offscreen renderer: " << whyNot;
        ui = std::make_unique<engine::UiSystem>(eng, renderer.get());
        engine::InstallTweens(eng);
        // Copied into a string that the lambda captures by value, so the callback stays valid
        // after SetUp's locals are gone.
        const std::string language = size.language;
        localization = std::make_unique<platform::DesktopLocalization>(
            kRectsAssets + "/strings", fakes.settings,
            [language] { return std::vector<std::string>{language}; });
        localization->Initialize().Forget();
        assets = std::make_unique<engine::AssetLibrary>(kRectsAssets, registry);
        engine::RegisterAudioAssets(*assets);
        templates = std::make_unique<engine::TemplateLibrary>(*assets);
        container.Bind<platform::SettingsStore>(fakes.settings);
        container.Bind<platform::Reachability>(fakes.reachability);
        container.Bind<platform::Localization>(*localization);
        container.Bind<platform::Links>(fakes.links);
        container.Bind<platform::JavaBridge>(fakes.javaBridge);
        container.Bind<platform::FileSystem>(fakes.fileSystem);
        container.Bind<platform::Paths>(fakes.paths);
        container.Bind<platform::WebRequestFactory>(fakes.requests);
        container.Bind<platform::Analytics>(fakes.analytics);
        container.Bind<platform::StorageStatus>(fakes.storage);
        container.Bind<engine::AssetLibrary>(*assets);
        container.Bind<engine::TemplateLibrary>(*templates);
        // Called once the asset and template libraries exist, since an override may dereference
        // them, and before the scene loads, so that its bindings are there for the load.
        BindMore();
        catalogue = assets->LoadData<AddonDataList>("data/catalogue.json");
        // The aliasing constructor points at the first add-on while sharing ownership of the whole
        // list, so the entry can't outlive its storage. An empty catalogue makes at(0) throw,
        // which fails the test.
        CurrentAddonContainer::SetCurrentAddon(
            std::shared_ptr<const AddonData>(catalogue, &catalogue->Addons.at(0)));
        engine::SceneContext context(container);
        context.Load(eng.GetScene(), templates->Get("scene.json"));
        opener = &container.Resolve<PageOpener>();
        // 150 frames of 1/15 s are 10 s of simulated time, which leaves 2.5 s beyond the 7.5 s of
        // the bar. A longer start sequence needs more frames, or the assertion below fails and the
        // test body does not run.
        Frames(150);  // the start bar (up to 7.5 s and its pause) runs to the start menu
        ASSERT_EQ(opener->CurrentPage(), Page::StartMenu);
    }
    // The engine is shut down while the services, libraries and container it worked with are still
    // alive. The current add-on is static state, so it is reset to keep it from leaking into the
    // next test.
    void TearDown() override {
        eng.Shutdown();
        CurrentAddonContainer::ResetForTests();
    }
    // More services, bound before the scene loads.
    virtual void BindMore() {}

    // Moves the clock before each frame, so animations advance by simulated time and not by the
    // speed of the machine: 15 frames are one second, 3 frames are 0.2 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(1.0 / 15);
            eng.RunFrame();
        }
    }

    // "path x y w h" for every active object with a rectangle, in scene order.
    void Dump(const engine::SceneObject& o, std::ostream& out) {
        // An inactive object ends the walk for its whole subtree. An active one without a
        // rectangle writes no line, but its children are still visited.
        if (!o.ActiveInHierarchy()) return;
        if (auto* rect = o.GetComponent<engine::RectTransform>()) {
            const engine::RectF r = rect->ScreenRect();
            char line[96];
            // One decimal keeps the text stable against tiny float differences: 12.04 and 12.01
            // are both written as 12.0.
            std::snprintf(line, sizeof line, " %.1f %.1f %.1f %.1f", r.x, r.y, r.w, r.h);
            out << o.Path() << line << "\n";
        }
        for (const auto& child : o.Children()) Dump(*child, out);
    }

    engine::ScopedLogSink log;
    engine::TypeRegistry registry;
    engine::testing::FakeServices fakes;
    std::unique_ptr<platform::DesktopLocalization> localization;
    std::unique_ptr<engine::AssetLibrary> assets;
    std::unique_ptr<engine::TemplateLibrary> templates;
    std::shared_ptr<AddonDataList> catalogue;
    // The UI system below is given this renderer as a raw pointer and the engine by reference.
    // Members are destroyed in reverse order, so it must stay declared after both.
    std::unique_ptr<engine::SdlRenderer> renderer;
    // Must stay declared before the engine, whose initializer takes it by reference.
    engine::ManualClock clock;
    engine::Engine eng{clock};
    std::unique_ptr<engine::UiSystem> ui;
    engine::Container container;
    PageOpener* opener = nullptr;
};

// getline drops the line ends, and a newline at the end of the text adds no empty last entry.
std::vector<std::string> Lines(std::istream& in) {
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_P(LayoutRectsTest, EveryShippedPageKeepsItsRectangles) {
    std::ostringstream dump;
    for (Page page : kPages) {
        opener->Open(page);
        Frames(15);
        // Stops the test if the page did not open; otherwise the rectangles of another page would
        // be dumped under this heading.
        ASSERT_EQ(opener->CurrentPage(), page) << PageName(page);
        dump << "# " << PageName(page) << "\n";
        Dump(*opener->CurrentPageObject(), dump);
    }
    const PhoneSize size = GetParam();
    const std::string file = kRecorded + "/layout_rects_" + std::to_string(size.w) + "x" +
                             std::to_string(size.h) + ".txt";
    // Only the presence of the variable counts, so even a value of 0 records. The run ends as
    // skipped, because nothing was compared.
    if (std::getenv("ADDON_RECORD_LAYOUT")) {
        std::ofstream(file) << dump.str();
        GTEST_SKIP() << "recorded " << file;
    }
    std::ifstream recorded(file);
    ASSERT_TRUE(recorded) << "nothing recorded at " << file;
    std::istringstream now(dump.str());
    const auto want = Lines(recorded);
    const auto got = Lines(now);
    // Runs to the longer of the two lists, so a missing or added line shows up too: with 3 lines
    // recorded and 2 now, the third is compared with "(nothing)". It stops at the first
    // difference, since one extra line shifts those after it and would make them differ as well.
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "(nothing)";
        const std::string g = i < got.size() ? got[i] : "(nothing)";
        if (w != g) {
            ADD_FAILURE() << "line " << i + 1 << ": recorded '" << w << "', now '" << g << "'";
            break;
        }
    }
    EXPECT_EQ(got.size(), want.size());
}

INSTANTIATE_TEST_SUITE_P(Phones, LayoutRectsTest,
                         ::testing::Values(PhoneSize{540, 960}, PhoneSize{1080, 2400}),
                         [](const auto& info) {
                             // Parameter names must be unique within a suite; here the size alone
                             // is enough.
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

// The same pages with the test banner up, as after a pop-up closes (which asks for it again):
// no touch target of any page, in any look of the installer, lies under the banner or comes
// within 8 dp of it.
class BannerRoomTest : public LayoutRectsTest {
  protected:
    // Runs inside the base SetUp, which is why the libraries can already be dereferenced here.
    void BindMore() override {
        adScreen = std::make_unique<platform::DesktopAdScreen>(eng, container, *templates, *assets);
        container.Bind<platform::BannerSpace>(*adScreen);
        // The desktop's way of opening files: the installer then shows where the file lies.
        container.Bind<platform::ContentOpener>(fakes.contentOpener);
    }

    // What a tap can reach on `o` and under it, each clipped to the scroll views around it:
    // "path x y w h" for every target that comes too close to `banner` (screen pixels).
    void TooClose(const engine::SceneObject& o, const engine::RectF& banner, float gap,
                  std::vector<std::string>& out) {
        if (!o.ActiveInHierarchy()) return;
        const auto* rect = o.GetComponent<engine::RectTransform>();
        // Unlike in Dump, an object without a rectangle ends the walk here, and its children are
        // not looked at.
        if (!rect) return;
        if (!o.GetComponents<engine::IPointerClickHandler>().empty()) {
            engine::RectF r = rect->ScreenRect();
            // Goes up through all ancestors, not just the parent, because nested clipping areas
            // each cut away part of what can be tapped.
            for (const auto* p = o.Parent(); p; p = p->Parent()) {
                const auto* pr = p->GetComponent<engine::RectTransform>();
                if (!pr) continue;
                const auto& parts = pr->GetParts();
                if ((parts.mask && parts.mask->Enabled()) || parts.clipsChildren) {
                    r = r.Intersect(pr->ScreenRect());
                }
            }
            // The banner grown by the gap on all four sides: with a gap of 16, a strip at y 860
            // and 100 high becomes a zone from y 844 to 976. A target that ends exactly at 844
            // overlaps it by nothing and passes.
            const engine::RectF zone{banner.x - gap, banner.y - gap, banner.w + 2 * gap,
                                     banner.h + 2 * gap};
            const engine::RectF hit = r.Intersect(zone);
            // A target clipped away completely has no area left to tap, so it is not reported
            // wherever its rectangle lies.
            if (r.w > 0 && r.h > 0 && hit.w > 0 && hit.h > 0) {
                char line[96];
                std::snprintf(line, sizeof line, " %.1f %.1f %.1f %.1f", r.x, r.y, r.w, r.h);
                out.push_back(o.Path() + line);
            }
        }
        for (const auto& child : o.Children()) TooClose(*child, banner, gap, out);
    }

    // The assertion on the strip returns from this helper only, and the calling test goes on.
    // Targets that are too close are reported as non-fatal failures, so one run names them all for
    // the given look.
    void ExpectRoom(const std::string& look) {
        const auto* strip = eng.GetScene().Find("AdBanners/TestBanner");
        ASSERT_TRUE(strip && strip->ActiveInHierarchy()) << "the banner is up";
        const engine::RectF banner = strip->GetComponent<engine::RectTransform>()->ScreenRect();
        const auto* canvas = engine::Canvas::RootCanvasOf(*strip);
        // ScreenRect is in pixels, so the margin is multiplied by the canvas scale: at a scale of
        // 2 the gap is twice the margin.
        const float gap = BannerAreaFitter::kDefaultMargin * canvas->ScaleFactor();
        std::vector<std::string> close;
        TooClose(*opener->CurrentPageObject(), banner, gap, close);
        for (const auto& c : close)
            ADD_FAILURE() << look << ": " << c << " is within 8 dp of the banner";
    }

    // As a member of the derived class it is destroyed before the engine, container and libraries
    // it was built from.
    std::unique_ptr<platform::DesktopAdScreen> adScreen;
};

TEST_P(BannerRoomTest, NoTouchTargetComesNearTheBanner) {
    // Shown once, before the first page opens, and left up for the whole loop; ExpectRoom checks
    // each time that it is still there.
    adScreen->ShowBanner("test", "Test network", "");
    for (Page page : kPages) {
        opener->Open(page);
        Frames(15);
        ASSERT_EQ(opener->CurrentPage(), page);
        ExpectRoom(PageName(page));
        if (page != Page::AddonInstaller) continue;
        // The installer's other looks: done, with where the file lies, and failed.
        auto* installer = opener->CurrentPageObject()->GetComponent<AddonInstallerPage>();
        ASSERT_NE(installer, nullptr);
        installer->CompleteInstall();
        opener->CurrentPageObject()->GetComponentInChildren<InstalledFileLocation>(true)->Show(
            "/data/addon-installer/addons/some addon.zip");
        Frames(3);
        // Proves that the path's button is really showing. A hidden one would be passed over by
        // TooClose, and the check below would succeed without having tested this look.
        ASSERT_NE(opener->CurrentPageObject()->Find("Safe/Location/Buttons/CopyPath"), nullptr);
        ASSERT_TRUE(opener->CurrentPageObject()
                        ->Find("Safe/Location/Buttons/CopyPath")
                        ->ActiveInHierarchy());
        ExpectRoom("AddonInstaller installed");
        opener->Open(page);
        Frames(15);
        // The page object is fetched again after the reopening; `installer` was taken from the
        // earlier one and is not reused.
        opener->CurrentPageObject()
            ->GetComponentInChildren<AddonInstallerErrorState>(true)
            ->ShowFailure(LoadResult::ConnectionError);
        Frames(3);
        ExpectRoom("AddonInstaller failed");
    }
    // Without the banner the pages take their whole height again.
    adScreen->HideBanner("test");
    Frames(3);
    // The page still open is the last entry of kPages, so that page has to contain a
    // BannerAreaFitter.
    auto* fitter = opener->CurrentPageObject()->GetComponentInChildren<BannerAreaFitter>();
    ASSERT_NE(fitter, nullptr);
    EXPECT_EQ(fitter->AppliedInset(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Phones, BannerRoomTest,
                         ::testing::Values(PhoneSize{540, 960, "en"}, PhoneSize{540, 960, "ru"},
                                           PhoneSize{1080, 2400, "en"},
                                           PhoneSize{1080, 2400, "ru"}),
                         [](const auto& info) {
                             // The language is needed in the name because each size occurs twice;
                             // an underscore joins it, as in 540x960_ru.
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h) + "_" + info.param.language;
                         });

}  // namespace
}  // namespace app
