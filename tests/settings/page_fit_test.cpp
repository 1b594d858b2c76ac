/*
 * Runs the real scene and templates in a headless engine, once per pairing of screen size and
 * locale, and measures what the last frame drew. SetUp wires fake services into the container,
 * lays long names over copies of the string tables and steps frames until the start menu is open.
 * The tests then move about with Show and PopUp and hand a subtree to Check, which pairs the
 * tree's Text components with the draws the spy recorded. Frames must therefore run after a change
 * of page, text or language before the tree is measured. Problems are gathered per subtree and
 * reported as non-fatal failures, so one bad text does not hide the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ads_controller.h"
#include "app/application_start_point.h"
#include "app/page.h"
#include "app/page_error_screen.h"
#include "app/page_opener.h"
#include "catalogue/addon_data.h"
#include "catalogue/addon_installer_page.h"
#include "catalogue/installed_addon.h"
#include "catalogue/installed_file_location.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/template.h"
#include "engine/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_types.h"
#include "platform/desktop/desktop_localization.h"
#include "register_all_types.h"
#include "support/engine_fixture.h"
#include "support/fakes/fake_analytics.h"
#include "support/fakes/fake_consent_information.h"
#include "support/fakes/fake_content_opener.h"
#include "support/fakes/fake_file_system.h"
#include "support/fakes/fake_java_bridge.h"
#include "support/fakes/fake_links.h"
#include "support/fakes/fake_paths.h"
#include "support/fakes/fake_reachability.h"
#include "support/fakes/fake_settings_store.h"
#include "support/fakes/fake_storage_status.h"
#include "support/fakes/fake_web_request.h"
#include "support/headless_renderer.h"
#include "support/temp_dir.h"
#include "support/text_draw_spy.h"

// The shipped pages and pop-ups drawn in each language at a small, a common and a tall phone
// size, with the longest add-on names and descriptions the catalogue could plausibly hold:
// every text fits its rectangle as drawn (or ends with an ellipsis where it is cut), a text cut
// by a scroll view's edge lies in a view that scrolls there and, at its bottom, shows that there
// is more; no two drawn texts overlap; everything stays on screen, and every button is big
// enough for a finger: 48 dp, with the 1080-unit-wide canvas taken as 360 dp, is 144 canvas
// units.
namespace app {
namespace {

using nlohmann::json;

// The asset root comes from a macro the build has to define. The string tables and the asset
// library are both read from below it.
const std::string kAssets = ADDON_SOURCE_ASSETS;

// Size of the offscreen output in pixels, not canvas units; the canvas scale factor converts
// between the two.
struct Screen {
    int w, h;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Screen. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Screen& c, std::ostream* os) {
    *os << c.w << 'x' << c.h;
}

// One finding of Check: the label and object path in `where`, the complaint with its measurements
// in `what`.
struct Problem {
    std::string where;
    std::string what;
};

// Names and descriptions as long as a catalogue entry could plausibly get, laid over the
// shipped ones of a few entries (the others keep theirs, the first one its two-line name).
struct LongEntry {
    // The string table entries are formed from this key: "sky_islands" gives "sky_islandsName" and
    // "sky_islandsDescription".
    const char* key;
    // Compared with the codes WriteLongStrings loops over, so an entry in any other language would
    // have no effect.
    const char* language;
    const char* name;
    const char* description;  // nullptr keeps the shipped one, twice over
};
const LongEntry kLongEntries[] = {
    {"sky_islands", "en", "Sky Islands: The Floating Kingdom", nullptr},
    {"sky_islands", "ru", "Небесные острова: парящее королевство", nullptr},
    {"desert_temple", "en", "Desert Temple of the Forgotten Pharaoh Kings", nullptr},
    {"desert_temple", "ru", "Затерянный храм в песках древней пустыни", nullptr},
};
// Entries whose file is in place, so their rows wear the badge.
const char* const kInstalled[] = {"crystal_caves", "sky_islands", "desert_temple"};

// The shipped string tables with the long entries laid over them, in `dir`.
void WriteLongStrings(const testing_support::TempDir& dir) {
    // Each language gets a full copy of its shipped file. A missing or malformed source makes the
    // parse throw, which fails the test in SetUp.
    for (const char* language : {"en", "ru"}) {
        std::ifstream in(kAssets + "/strings/" + language + ".json");
        json tables = json::parse(in);
        // A reference into `tables`, so the edits below land in the document that is written out
        // at the end.
        json& addons = tables[kAddonDataTable];
        for (const auto& e : kLongEntries) {
            // One side is wrapped in std::string so that the characters are compared and not the
            // two pointers.
            if (std::string(e.language) != language) continue;
            const std::string description = std::string(e.key) + "Description";
            addons[std::string(e.key) + "Name"] = e.name;
            // With a null description the shipped text is joined to itself with a space, so "A
            // cave." becomes "A cave. A cave.". The get throws if the shipped table has no such
            // entry, so a misspelt key does not pass unnoticed.
            addons[description] = e.description
                                      ? json(e.description)
                                      : json(addons[description].get<std::string>() + " " +
                                             addons[description].get<std::string>());
        }
        // The whole document goes out, not just the add-on table, because the localization is
        // pointed at this directory and the pages need their other texts from it too.
        dir.Write(std::string(language) + ".json", tables.dump(2));
    }
}

// Equality of rectangles to within half a pixel in each of the four numbers, which absorbs float
// rounding between the layout and the recorded draw. A difference of exactly 0.5 already counts as
// different.
bool Near(const engine::RectF& a, const engine::RectF& b) {
    return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f && std::abs(a.w - b.w) < 0.5f &&
           std::abs(a.h - b.h) < 0.5f;
}

// A text of the checked tree as the last frame drew it.
struct DrawnText {
    // `where` is the full object path. `text` is a borrowed pointer that holds only while the tree
    // lives, whereas `draw` and `ink` are values taken from the spy for that frame. `ink` covers
    // the visible letters and has no width when the text is scrolled away.
    std::string where;
    const engine::Text* text;
    engine::TextDraw draw;
    engine::RectF ink;
};

// Shortens to about 40 bytes for a message. "Desert Temple of the Forgotten Pharaoh Kings" has 44,
// so it ends after "Pharaoh K". In "Затерянный храм в песках…" byte 40 is the second half of "к",
// so the loop moves the cut to 41 and keeps that letter whole. Text of 40 bytes or fewer comes
// back without dots.
std::string Quoted(const std::string& text) {
    // Whole letters only: a cut inside a UTF-8 sequence would garble the message.
    std::size_t n = std::min<std::size_t>(text.size(), 40);
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    return "'" + text.substr(0, n) + (n < text.size() ? "...'" : "'");
}

// Rounds to whole pixels as "x,y wxh": a rectangle at 12.4, 30.6 sized 100.2 by 19.5 reads "12,31
// 100x20".
std::string Px(const engine::RectF& r) {
    return std::to_string(std::lround(r.x)) + "," + std::to_string(std::lround(r.y)) + " " +
           std::to_string(std::lround(r.w)) + "x" + std::to_string(std::lround(r.h));
}

// The parameter is the screen size and the locale code. The engine, UI, container and frame
// stepping come from the harness base, which is destroyed after the members declared here;
// TearDown has to cut its ties to them first.
class PageFitTest : public ::testing::TestWithParam<std::tuple<Screen, std::string>>,
                    protected engine::testing::EngineHarness {
  protected:
    // The frame counts in the tests rest on this step: 150 frames are 10 seconds, 15 are one
    // second and 10 are two thirds of one. Changing it changes how long each wait lasts.
    PageFitTest() { frameTime = 1.0 / 15; }
    void SetUp() override {
        // Templates name their components by type, so the registry has to be filled before
        // anything is loaded through it.
        app::RegisterAllTypes(registry);
        const auto [screen, locale] = GetParam();
        std::string whyNot;
        renderer = testing_support::CreateHeadlessRenderer(screen.w, screen.h, whyNot);
        // A skip here, like a failed ASSERT further down, leaves SetUp early. GoogleTest then
        // omits the test body but still calls TearDown, which therefore cannot count on the
        // members created below.
        if (!renderer) GTEST_SKIP() << "no offscreen renderer: " << whyNot;
        // The UI draws through the spy, which wraps the real renderer and keeps a record of each
        // text draw. Drawn and Check have nothing else to read from.
        spy = std::make_unique<testing_support::TextDrawSpy>(*renderer);
        ui.SetRenderer(spy.get());
        // The size is taken from the renderer's actual output, so layout and drawing share one
        // pixel space.
        ui.GetScreen().SetSize(renderer->OutputSize().x, renderer->OutputSize().y);
        engine::InstallTweens(eng);
        // Has to come before the localization is built, since that reads its tables from this
        // directory.
        WriteLongStrings(strings);
        // The callback stands in for the system's language list, so the starting locale does not
        // depend on the machine running the test. The parameter's locale is then selected
        // explicitly.
        localization = std::make_unique<platform::DesktopLocalization>(
            strings.Path(), settings, [] { return std::vector<std::string>{"en"}; });
        localization->Initialize().Forget();
        for (const auto& l : localization->AvailableLocales()) {
            if (l.code == locale) localization->SetSelectedLocale(l);
        }
        // Catches a locale that is not among the available ones: the loop above would simply match
        // nothing and the pages would be measured in the wrong language.
        ASSERT_EQ(localization->SelectedLocale().code, locale);

        assets = std::make_unique<engine::AssetLibrary>(kAssets, registry);
        engine::RegisterAudioAssets(*assets);
        templates = std::make_unique<engine::TemplateLibrary>(*assets);
        // The bindings come before the scene is loaded, because its components look up their
        // services in this container.
        container.Bind<platform::SettingsStore>(settings);
        container.Bind<platform::Reachability>(reachability);
        container.Bind<platform::Localization>(*localization);
        container.Bind<platform::Links>(links);
        container.Bind<platform::JavaBridge>(javaBridge);
        container.Bind<platform::Paths>(paths);
        container.Bind<platform::FileSystem>(fileSystem);
        container.Bind<platform::WebRequestFactory>(requests);
        container.Bind<platform::Analytics>(analytics);
        container.Bind<platform::ContentOpener>(contentOpener);
        storage.readOnly = true;  // the start menu's note shows, and must fit
        container.Bind<platform::StorageStatus>(storage);
        consent.formRequired = true;  // the settings page gains its privacy row
        container.Bind<platform::ConsentInformation>(consent);
        catalogue = assets->LoadData<AddonDataList>("data/catalogue.json");
        for (const auto& addon : catalogue->Addons) {
            for (const char* key : kInstalled) {
                // Only the fake file system learns of the file; nothing is written to disk. The
                // path comes from the same function for each add-on, so it need not be spelled out
                // here.
                if (addon.Key == key)
                    fileSystem.AddFile(InstalledAddonPath(paths, fileSystem, addon));
            }
        }
        engine::SceneContext context(container);
        context.Load(eng.GetScene(), templates->Get("scene.json"));
        // The opener is not among the bindings made above, so it can be resolved only once the
        // scene has been loaded.
        opener = &container.Resolve<PageOpener>();
        Frames(150);  // the start bar (up to 7.5 s and its pause) runs to the start menu
        ASSERT_EQ(opener->CurrentPage(), Page::StartMenu);
    }
    // The renderer, assets and services are members: the engine stops before they go.
    void TearDown() override {
        eng.Shutdown();
        // The UI belongs to the harness and outlives the spy, so it must not keep pointing at it.
        ui.SetRenderer(nullptr);
        // The chosen add-on is static state; without the reset it would carry over into the next
        // test of the process.
        CurrentAddonContainer::ResetForTests();
    }

    // The texts under `root` that the last frame drew, matched by their rectangles.
    std::vector<DrawnText> Drawn(engine::SceneObject& root) {
        // Each active, enabled, non-empty Text is paired with the first recorded draw at its
        // rectangle, so it appears at most once in the result. A Text with no matching draw is
        // left out without a failure; a test that needs it drawn has to look for it itself.
        std::vector<DrawnText> out;
        Walk(root, [&](engine::SceneObject& o) {
            auto* text = o.GetComponent<engine::Text>();
            auto* rect = o.GetComponent<engine::RectTransform>();
            if (!text || !rect || !text->Enabled() || text->GetText().empty()) return;
            const engine::RectF r = rect->ScreenRect();
            for (const auto& d : spy->Texts()) {
                // The strings have to agree as well, since two texts may share a rectangle. With
                // an ellipsis the drawn string can be shorter than the component's, so there the
                // rectangle alone decides.
                if (!Near(d.dest, r) || (d.text != text->GetText() && !text->Ellipsis())) continue;
                out.push_back({o.Path(), text, d, testing_support::InkRect(*spy, d)});
                break;
            }
        });
        return out;
    }

    // A text cut by the clip of the scroll view around it: the view must scroll that way and,
    // with more below, show its cue. Empty when that holds.
    std::string CutByClip(engine::SceneObject& o, const engine::RectF& block,
                          const engine::RectF& clip) {
        // One pixel of slack on each side. With a clip from 100 to 500, a block from 480 to 520 is
        // cut below, while one ending at 501 is not.
        const bool below = block.y + block.h > clip.y + clip.h + 1;
        const bool above = block.y < clip.y - 1;
        const bool sideways = block.x < clip.x - 1 || block.x + block.w > clip.x + clip.w + 1;
        if (!below && !above && !sideways) return {};
        const engine::ScrollRect* scroll = nullptr;
        // Takes the nearest scroll view above the text, so in nested views the inner one has to
        // account for the cut.
        for (engine::SceneObject* p = o.Parent(); p && !scroll; p = p->Parent()) {
            scroll = p->GetComponent<engine::ScrollRect>();
        }
        if (!scroll || !scroll->Content() || !scroll->Viewport()) {
            return "is cut by a clip that does not scroll";
        }
        const engine::RectF content = scroll->Content()->ScreenRect();
        const engine::RectF view = scroll->Viewport()->ScreenRect();
        // Being allowed to scroll is not enough: the content must also be taller than the view,
        // otherwise there is nowhere to scroll to and the hidden part stays out of reach.
        if ((below || above) && !(scroll->Vertical() && content.h > view.h + 1)) {
            return "is cut at the top or bottom of a view that does not scroll that way";
        }
        if (sideways && !(scroll->Horizontal() && content.w > view.w + 1)) {
            return "is cut at the side of a view that does not scroll that way";
        }
        // Only a cut at the bottom asks for the cue, which is looked for on the scroll view's own
        // object and has to be reporting more below at this moment.
        if (below) {
            const auto* cue = scroll->Object().GetComponent<engine::ScrollMoreCue>();
            if (!cue || !cue->MoreBelow()) return "is cut at the bottom with no sign of more";
        }
        return {};
    }

    // Measures the last drawn frame of the subtree: each text against its rectangle, the screen
    // sides and its clip, then the texts against each other, then the button sizes. Only `root`
    // and what lies below it count, so a pop-up is judged apart from the page behind it.
    void Check(engine::SceneObject& root, const std::string& label) {
        const float scale = engine::Canvas::RootCanvasOf(root)->ScaleFactor();
        const float screenW = static_cast<float>(renderer->OutputSize().x);
        // Canvas units turned into pixels, less half a pixel for rounding. A scale of 0.5 gives
        // 71.5 px, a scale of 1 gives 143.5 px.
        const float minTouch = 144.0f * scale - 0.5f;
        std::vector<Problem> problems;
        const std::vector<DrawnText> drawn = Drawn(root);
        for (const auto& t : drawn) {
            if (t.ink.w <= 0) continue;  // scrolled out of view
            const std::string where = label + ": " + t.where;
            const std::string what = "text " + Quoted(t.text->GetText());
            const engine::TextDraw& d = t.draw;
            // The size the laid-out text needs, compared with the rectangle it was given. More
            // than one pixel over in either direction means that letters are lost.
            const glm::vec2 m = testing_support::LaidOutSize(*spy, d);
            if (m.y > d.dest.h + 1 || m.x > d.dest.w + 1) {
                problems.push_back({where, what + " needs " + std::to_string(m.x) + "x" +
                                               std::to_string(m.y) + " px in " +
                                               std::to_string(d.dest.w) + "x" +
                                               std::to_string(d.dest.h) + " and is cut"});
            }
            // The rectangle is tested and not the ink, so one that reaches past a side fails even
            // if its letters happen to stay inside.
            if (d.dest.x < -1 || d.dest.x + d.dest.w > screenW + 1) {
                problems.push_back({where, what + " runs off the screen"});
            }
            if (d.clip) {
                // Limited to the text's own rectangle, so an overflow already reported above is
                // not blamed on the scroll view a second time.
                const engine::RectF block = testing_support::LaidOutRect(*spy, d).Intersect(d.dest);
                // Find takes a path relative to the root, so the root's path and the slash after
                // it are removed: "/Page/Safe/Title" under "/Page" becomes "Safe/Title".
                auto* object = root.Find(t.where.substr(root.Path().size() + 1));
                if (object) {
                    const std::string cut = CutByClip(*object, block, *d.clip);
                    if (!cut.empty()) problems.push_back({where, what + " " + cut});
                }
            }
        }
        // Starting at i + 1 visits each pair once. The ink is compared, so rectangles may overlap
        // as long as the letters do not, and a shared strip of one pixel or less is accepted.
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            for (std::size_t j = i + 1; j < drawn.size(); ++j) {
                const engine::RectF both = drawn[i].ink.Intersect(drawn[j].ink);
                if (both.w > 1 && both.h > 1) {
                    problems.push_back({label + ": " + drawn[i].where,
                                        "text " + Quoted(drawn[i].text->GetText()) + " at " +
                                            Px(drawn[i].ink) + " overlaps " +
                                            Quoted(drawn[j].text->GetText()) + " of " +
                                            drawn[j].where + " at " + Px(drawn[j].ink)});
                }
            }
        }
        // Buttons are measured from their rectangles and not from draws, so those scrolled out of
        // view are held to the size too. Either side being short is enough to fail.
        Walk(root, [&](engine::SceneObject& o) {
            auto* rect = o.GetComponent<engine::RectTransform>();
            if (!rect) return;
            const engine::RectF r = rect->ScreenRect();
            if (auto* button = o.GetComponent<engine::Button>();
                button && (r.w < minTouch || r.h < minTouch)) {
                problems.push_back({label + ": " + o.Path(), "button of " + std::to_string(r.w) +
                                                                 "x" + std::to_string(r.h) +
                                                                 " px is too small"});
            }
        });
        for (const auto& p : problems) ADD_FAILURE() << p.where << ": " << p.what;
    }

    // Visits parents before children and stops at an inactive object, leaving out everything below
    // it. The visitor must not add or remove children, as the child list is being iterated.
    template <class F>
    void Walk(engine::SceneObject& o, const F& visit) {
        if (!o.ActiveInHierarchy()) return;
        visit(o);
        for (const auto& child : o.Children()) Walk(*child, visit);
    }

    // Asks the opener on each call, so it follows a page change; a reference taken before Show may
    // no longer be the current page.
    engine::SceneObject& Current() { return *opener->CurrentPageObject(); }
    // The ASSERT leaves only this helper, not the test that called it, so the caller carries on
    // after a page that failed to open.
    void Show(Page page) {
        opener->Open(page);
        Frames(15);
        ASSERT_EQ(opener->CurrentPage(), page);
    }
    // The pop-up becomes a child of the current page and nothing here removes it. Checking that
    // page afterwards would take in the pop-up's texts as well, so the page has to be checked
    // first.
    engine::SceneObject& PopUp(const std::string& path) {
        auto& popUp = container.Instantiate(templates->Get(path), &Current());
        Frames(10);
        return popUp;
    }

    // Members are destroyed in reverse order, so what others lean on stands higher: the file
    // system before the web requests that hold its address, the assets before the templates, the
    // renderer before the spy.
    engine::ScopedLogSink log;
    engine::TypeRegistry registry;
    fakes::FakeSettingsStore settings;
    fakes::FakeReachability reachability;
    fakes::FakeLinks links;
    fakes::FakeJavaBridge javaBridge;
    fakes::FakePaths paths{"/assets", "/data"};
    fakes::FakeFileSystem fileSystem;
    fakes::FakeWebRequestFactory requests{&fileSystem};
    fakes::FakeAnalytics analytics;
    fakes::FakeContentOpener contentOpener;
    fakes::FakeStorageStatus storage;
    fakes::FakeConsentInformation consent;
    testing_support::TempDir strings{"page-fit"};
    std::shared_ptr<AddonDataList> catalogue;
    std::unique_ptr<platform::DesktopLocalization> localization;
    std::unique_ptr<engine::AssetLibrary> assets;
    std::unique_ptr<engine::TemplateLibrary> templates;
    std::unique_ptr<engine::SdlRenderer> renderer;
    std::unique_ptr<testing_support::TextDrawSpy> spy;
    // Borrowed from the container and null until SetUp has loaded the scene.
    PageOpener* opener = nullptr;
};

TEST_P(PageFitTest, EveryShellPageFits) {
    // Confirms that the note is showing; a hidden one would be passed over by the walk and prove
    // nothing.
    ASSERT_TRUE(Current().Find("Safe/ReadOnlyNote")->ActiveInHierarchy());
    Check(Current(), "StartMenu");
    Check(PopUp("popups/exit.json"), "ExitPopUp");
    for (Page page : {Page::Settings, Page::Politics, Page::Instruction, Page::NoConnection,
                      Page::StartLoading}) {
        Show(page);
        Check(Current(), PageName(page));
    }
    // The loading page's bar runs on to the start menu; the walk goes on from there.
    Frames(150);
    ASSERT_EQ(opener->CurrentPage(), Page::StartMenu);
    // The error screen over a page, with the longest problem a template error gives.
    const std::string problem =
        "templates/pages/start_menu.json: " + std::string(160, 'p') + ": " + std::string(400, 'w');
    // The problem is 595 characters long (33 + 160 + 2 + 400), with two runs that offer no space
    // to wrap at. Both forms of the screen are tried, each as a new pop-up, and two frames let the
    // new text be laid out and drawn.
    for (const bool stay : {true, false}) {
        auto& error = PopUp("pages/page_error.json");
        error.GetComponent<PageErrorScreen>()->Show(problem, stay);
        Frames(2);
        Check(error, stay ? "PageError (close)" : "PageError (quit)");
    }
    // The settings rows, the privacy row among them, are one height.
    Show(Page::Settings);
    auto* rows = Current().Find("Safe/List");
    ASSERT_TRUE(Current().Find("Safe/List/Privacy")->ActiveInHierarchy());
    // The first row sets the measure, in pixels, for the others; hidden rows are skipped in the
    // loop.
    const float rowHeight = rows->Child(0)->GetComponent<engine::RectTransform>()->ScreenRect().h;
    for (std::size_t i = 0; i < rows->ChildCount(); ++i) {
        const auto* row = rows->Child(i);
        if (!row->ActiveInHierarchy()) continue;
        EXPECT_NEAR(row->GetComponent<engine::RectTransform>()->ScreenRect().h, rowHeight, 0.5f)
            << row->Path();
    }
    // The policy sends the user to that row by the name it shows.
    const std::string privacyRow =
        Current().Find("Safe/List/Privacy/Label")->GetComponent<engine::Text>()->GetText();
    EXPECT_NE(localization->Get("UI", "PolicyConsent").find(privacyRow), std::string::npos)
        << "the policy does not name the row '" << privacyRow << "'";
    auto& languages = PopUp("popups/language.json");
    Check(languages, "LanguagePopUp");

    // One button per shipped locale, in the library's order.
    const auto& locales = localization->AvailableLocales();
    auto* list = languages.Find("Panel/Languages");
    // Fatal, because the loop below indexes the buttons by locale.
    ASSERT_EQ(list->ChildCount(), locales.size());
    for (std::size_t i = 0; i < locales.size(); ++i) {
        // Each click switches the whole UI, so the expected value is looked up afresh in the
        // language just chosen. The last locale stays selected when the loop ends.
        list->Child(i)->GetComponent<engine::Button>()->Click();
        Frames(2);
        EXPECT_EQ(localization->SelectedLocale().code, locales[i].code) << "button " << i;
        EXPECT_EQ(
            Current().Find("Safe/List/Language/Value")->GetComponent<engine::Text>()->GetText(),
            localization->Get("UI", "LanguageName"))
            << "the settings row follows the language at once";
    }
    // An exception the engine catches and logs would not fail the test by itself, so the log is
    // searched for any.
    EXPECT_TRUE(log->Messages(engine::LogLevel::Exception).empty())
        << ::testing::PrintToString(log->Messages(engine::LogLevel::Exception));
}

// The start menu's title and subtitle keep one gap whatever their lines: a title that wraps
// in one language does not sit closer to the subtitle than in another.
TEST_P(PageFitTest, TheStartMenuTitleKeepsOneGapToItsSubtitleInEveryLanguage) {
    // The test goes through the locales itself; the locale parameter only decides which one it
    // starts in.
    const float scale = engine::Canvas::RootCanvasOf(Current())->ScaleFactor();
    std::vector<std::pair<std::string, float>> gaps;
    for (const auto& l : localization->AvailableLocales()) {
        localization->SetSelectedLocale(l);
        Frames(2);
        const auto drawn = Drawn(Current());
        // Looks a text up by its path under the page. If it was not drawn, a failure is recorded
        // and an empty rectangle returned, so the remaining locales are still measured.
        auto ink = [&](const std::string& name) {
            for (const auto& t : drawn)
                if (t.where == Current().Path() + "/Safe/" + name) return t.ink;
            ADD_FAILURE() << name << " is not drawn in " << l.code;
            return engine::RectF{};
        };
        const engine::RectF title = ink("Title"), subtitle = ink("Subtitle");
        // From the bottom of the title's ink to the top of the subtitle's, in canvas units so that
        // one limit serves all screens. A title at 200 with height 80 and a subtitle at 296 on
        // scale 0.5 give (296 - 280) / 0.5 = 32.
        gaps.emplace_back(l.code, (subtitle.y - (title.y + title.h)) / scale);
    }
    ASSERT_FALSE(gaps.empty());
    for (const auto& [code, gap] : gaps) {
        EXPECT_GE(gap, 16.0f) << code << ": the subtitle crowds the title";
        EXPECT_NEAR(gap, gaps.front().second, 2.0f)
            << code << " against " << gaps.front().first << " (canvas units)";
    }
}

TEST_P(PageFitTest, APopUpClosesOnItsDimmedBackgroundAndTheLanguagePopUpMarksTheCurrentOne) {
    Show(Page::Settings);
    auto& popUp = PopUp("popups/language.json");
    // The Ref turns false once the object is destroyed, while the plain reference would dangle;
    // after the last tap only the Ref is used.
    engine::Ref<engine::SceneObject> alive(popUp);
    auto marked = [&](const char* button) {
        return popUp.Find(std::string("Panel/Languages/") + button + "/Mark")->ActiveInHierarchy();
    };
    // The suite has just two locales, so not English means Russian here. A third would need this
    // test reworked.
    const bool english = std::get<1>(GetParam()) == "en";
    EXPECT_EQ(marked("English"), english);
    EXPECT_EQ(marked("Russian"), !english);
    popUp.Find(english ? "Panel/Languages/Russian" : "Panel/Languages/English")
        ->GetComponent<engine::Button>()
        ->Click();
    Frames(2);
    EXPECT_EQ(marked("English"), !english) << "the mark follows the change";
    EXPECT_EQ(marked("Russian"), english);

    // Goes through the input system and not through Button::Click, so the hit test decides who
    // gets the tap. Press and release fall in different frames, and the ten frames after them
    // leave time for a closing fade.
    auto tapAt = [&](glm::vec2 p) {
        ui.GetInput().PointerDown(p);
        Frames(1);
        ui.GetInput().PointerUp(p);
        Frames(10);
    };
    // On the panel itself (its title): nothing closes.
    tapAt(popUp.Find("Panel/Title")->GetComponent<engine::RectTransform>()->ScreenCenter());
    ASSERT_TRUE(alive) << "a tap on the panel keeps the pop-up";
    // On the dimmed page around it: it fades out and goes, as with its close button.
    tapAt({4.0f, 4.0f});
    EXPECT_FALSE(alive) << "a tap on the dimmed background closes the pop-up";
}

TEST_P(PageFitTest, ATapAnywhereOnTheSoundRowTogglesTheSwitch) {
    Show(Page::Settings);
    // The flag is static and outlives the test, so its value is kept here and put back at the end.
    const bool before = ApplicationStartPoint::IsSoundEnabled;
    const glm::vec2 label = Current()
                                .Find("Safe/List/Sound/Label")
                                ->GetComponent<engine::RectTransform>()
                                ->ScreenCenter();
    ui.GetInput().PointerDown(label);
    Frames(1);
    ui.GetInput().PointerUp(label);
    Frames(10);
    EXPECT_EQ(ApplicationStartPoint::IsSoundEnabled, !before) << "the row's label toggles it";
    // A missing key would read as 1. Starting with sound on, the expected 0 can therefore only
    // come from a value that was really stored.
    EXPECT_EQ(settings.GetInt("VolumeValue", 1), before ? 0 : 1);
    ApplicationStartPoint::IsSoundEnabled = before;
}

TEST_P(PageFitTest, EveryAddonPageFitsWithTheLongestName) {
    Show(Page::Addons);
    Check(Current(), "Addons");
    // The entry whose name is longest in this language, to show what a long name does.
    std::size_t longest = 0;
    // Lengths are in UTF-8 bytes, which is good enough for ranking names within one language. On a
    // tie the earlier entry stays; of the overlaid English names, 44 beats 33.
    for (std::size_t i = 0; i < catalogue->Addons.size(); ++i) {
        const auto name = [&](std::size_t k) {
            return localization->Get(kAddonDataTable, catalogue->Addons[k].Key + "Name").size();
        };
        if (name(i) > name(longest)) longest = i;
    }
    // Has to be set before the pop-up and the pages below are opened, as they present the current
    // add-on.
    CurrentAddonContainer::SetCurrentAddon(AddonDataList::Entry(catalogue, longest));
    Check(PopUp("catalogue/choosen_addon_popup.json"), "ChoosenAddonPopUp");
    for (Page page : {Page::AddonInfo, Page::AddonMoreInfo, Page::AddonPreInstaller}) {
        Show(page);
        Check(Current(), PageName(page));
    }
    // The loop ended on another page, and the next two pop-ups are to lie over this one.
    Show(Page::AddonMoreInfo);
    Check(PopUp("catalogue/continue_to_install_popup.json"), "ContinueToInstallPopUp");
    Check(PopUp("catalogue/remove_addon_popup.json"), "RemoveAddonPopUp");
    // Set before the installer page opens, so that the page starts without a network.
    reachability.Set(platform::NetworkReachability::NotReachable);
    Show(Page::AddonInstaller);
    Frames(20);
    Check(Current(), "AddonInstaller (no network)");
    Check(PopUp("popups/connection_help.json"), "ConnectionHelpPopUp");
    // Its other look: installed, with where the file lies.
    reachability.Set(platform::NetworkReachability::ViaLocalNetwork);
    Show(Page::AddonInstaller);
    // Puts the page straight into its installed state, with no download. The location shown next
    // contains a long localized name, so the path is a long text too.
    Current().GetComponent<AddonInstallerPage>()->CompleteInstall();
    Current().GetComponentInChildren<InstalledFileLocation>(true)->Show(
        "/data/addon-installer/addons/" + localization->Get(kAddonDataTable, "desert_templeName") +
        ".zip");
    Frames(10);
    Check(Current(), "AddonInstaller (installed)");
    EXPECT_TRUE(log->Messages(engine::LogLevel::Exception).empty())
        << ::testing::PrintToString(log->Messages(engine::LogLevel::Exception));
}

// Three sizes and two languages make six runs of each test, named like "540x960_en". GoogleTest
// accepts only letters, digits and underscores in such a name.
INSTANTIATE_TEST_SUITE_P(
    Phones, PageFitTest,
    ::testing::Combine(::testing::Values(Screen{540, 960}, Screen{1080, 1920}, Screen{1080, 2400}),
                       ::testing::Values(std::string("en"), std::string("ru"))),
    [](const auto& info) {
        const Screen s = std::get<0>(info.param);
        return std::to_string(s.w) + "x" + std::to_string(s.h) + "_" + std::get<1>(info.param);
    });

}  // namespace
}  // namespace app
