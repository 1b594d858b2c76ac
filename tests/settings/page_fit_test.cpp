#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "app/application_start_point.h"
#include "app/page.h"
#include "app/page_error_screen.h"
#include "app/page_opener.h"
#include "catalogue/addon_data.h"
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

// The shipped pages and pop-ups drawn in each language at a small and a tall phone size:
// every text fits its rectangle as drawn (or ends with an ellipsis where it is cut), stays on
// screen, and every button is big enough for a finger: 48 dp, with the 1080-unit-wide canvas
// taken as 360 dp, is 144 canvas units.
namespace app {
namespace {

const std::string kAssets = ADDON_SOURCE_ASSETS;

struct Screen {
    int w, h;
};

void PrintTo(const Screen& c, std::ostream* os) {
    *os << c.w << 'x' << c.h;
}

struct Problem {
    std::string where;
    std::string what;
};

class PageFitTest : public ::testing::TestWithParam<std::tuple<Screen, const char*>>,
                    protected engine::testing::EngineHarness {
  protected:
    PageFitTest() { frameTime = 1.0 / 15; }
    void SetUp() override {
        app::RegisterAllTypes(registry);
        const auto [screen, locale] = GetParam();
        std::string whyNot;
        renderer = testing_support::CreateHeadlessRenderer(screen.w, screen.h, whyNot);
        if (!renderer) GTEST_SKIP() << "no offscreen renderer: " << whyNot;
        ui.SetRenderer(renderer.get());
        ui.GetScreen().SetSize(renderer->OutputSize().x, renderer->OutputSize().y);
        engine::InstallTweens(eng);
        localization = std::make_unique<platform::DesktopLocalization>(
            kAssets + "/strings", settings, [] { return std::vector<std::string>{"en"}; });
        localization->Initialize().Forget();
        for (const auto& l : localization->AvailableLocales()) {
            if (l.code == locale) localization->SetSelectedLocale(l);
        }
        ASSERT_EQ(localization->SelectedLocale().code, locale);

        assets = std::make_unique<engine::AssetLibrary>(kAssets, registry);
        engine::RegisterAudioAssets(*assets);
        templates = std::make_unique<engine::TemplateLibrary>(*assets);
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
        engine::SceneContext context(container);
        context.Load(eng.GetScene(), templates->Get("scene.json"));
        opener = &container.Resolve<PageOpener>();
        Frames(150);  // the start bar (up to 7.5 s and its pause) runs to the start menu
        ASSERT_EQ(opener->CurrentPage(), Page::StartMenu);
    }
    // The renderer, assets and services are members: the engine stops before they go.
    void TearDown() override {
        eng.Shutdown();
        ui.SetRenderer(nullptr);
        CurrentAddonContainer::ResetForTests();
    }

    void Check(engine::SceneObject& root, const std::string& label) {
        const float scale = engine::Canvas::RootCanvasOf(root)->ScaleFactor();
        const float screenW = static_cast<float>(renderer->OutputSize().x);
        const float minTouch = 144.0f * scale - 0.5f;
        std::vector<Problem> problems;
        Walk(root, [&](engine::SceneObject& o) {
            auto* rect = o.GetComponent<engine::RectTransform>();
            if (!rect) return;
            const engine::RectF r = rect->ScreenRect();
            const std::string where = label + ": " + o.Path();
            if (auto* text = o.GetComponent<engine::Text>(); text && !text->GetText().empty()) {
                const int px = std::max(1, static_cast<int>(std::lround(text->FontSize() * scale)));
                const std::string shown = text->DisplayedText(*renderer, px, {r.w, r.h});
                const glm::vec2 m =
                    renderer->MeasureText(text->GetFont().get(), shown, px, text->Wrap() ? r.w : 0);
                if (m.y > r.h + 1 || m.x > r.w + 1) {
                    problems.push_back(
                        {where, "text '" + text->GetText().substr(0, 40) + "' needs " +
                                    std::to_string(m.x) + "x" + std::to_string(m.y) + " px in " +
                                    std::to_string(r.w) + "x" + std::to_string(r.h)});
                }
                if (r.x < -1 || r.x + r.w > screenW + 1) {
                    problems.push_back({where, "text runs off the screen"});
                }
            }
            if (auto* button = o.GetComponent<engine::Button>();
                button && (r.w < minTouch || r.h < minTouch)) {
                problems.push_back({where, "button of " + std::to_string(r.w) + "x" +
                                               std::to_string(r.h) + " px is too small"});
            }
        });
        for (const auto& p : problems) ADD_FAILURE() << p.where << ": " << p.what;
    }

    template <class F>
    void Walk(engine::SceneObject& o, const F& visit) {
        if (!o.ActiveInHierarchy()) return;
        visit(o);
        for (const auto& child : o.Children()) Walk(*child, visit);
    }

    engine::SceneObject& Current() { return *opener->CurrentPageObject(); }
    void Show(Page page) {
        opener->Open(page);
        Frames(15);
        ASSERT_EQ(opener->CurrentPage(), page);
    }
    engine::SceneObject& PopUp(const std::string& path) {
        auto& popUp = container.Instantiate(templates->Get(path), &Current());
        Frames(10);
        return popUp;
    }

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
    std::unique_ptr<platform::DesktopLocalization> localization;
    std::unique_ptr<engine::AssetLibrary> assets;
    std::unique_ptr<engine::TemplateLibrary> templates;
    std::unique_ptr<engine::SdlRenderer> renderer;
    PageOpener* opener = nullptr;
};

TEST_P(PageFitTest, EveryShellPageFits) {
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
    for (const bool stay : {true, false}) {
        auto& error = PopUp("pages/page_error.json");
        error.GetComponent<PageErrorScreen>()->Show(problem, stay);
        Frames(2);
        Check(error, stay ? "PageError (close)" : "PageError (quit)");
    }
    Show(Page::Settings);
    auto& languages = PopUp("popups/language.json");
    Check(languages, "LanguagePopUp");

    // One button per shipped locale, in the library's order.
    const auto& locales = localization->AvailableLocales();
    auto* list = languages.Find("Panel/Languages");
    ASSERT_EQ(list->ChildCount(), locales.size());
    for (std::size_t i = 0; i < locales.size(); ++i) {
        list->Child(i)->GetComponent<engine::Button>()->Click();
        Frames(2);
        EXPECT_EQ(localization->SelectedLocale().code, locales[i].code) << "button " << i;
        EXPECT_EQ(
            Current().Find("Safe/List/Language/Value")->GetComponent<engine::Text>()->GetText(),
            localization->Get("UI", "LanguageName"))
            << "the settings row follows the language at once";
    }
    EXPECT_TRUE(log->Messages(engine::LogLevel::Exception).empty())
        << ::testing::PrintToString(log->Messages(engine::LogLevel::Exception));
}

TEST_P(PageFitTest, APopUpClosesOnItsDimmedBackgroundAndTheLanguagePopUpMarksTheCurrentOne) {
    Show(Page::Settings);
    auto& popUp = PopUp("popups/language.json");
    engine::Ref<engine::SceneObject> alive(popUp);
    auto marked = [&](const char* button) {
        return popUp.Find(std::string("Panel/Languages/") + button + "/Mark")->ActiveInHierarchy();
    };
    const bool english = std::get<1>(GetParam()) == std::string("en");
    EXPECT_EQ(marked("English"), english);
    EXPECT_EQ(marked("Russian"), !english);
    popUp.Find(english ? "Panel/Languages/Russian" : "Panel/Languages/English")
        ->GetComponent<engine::Button>()
        ->Click();
    Frames(2);
    EXPECT_EQ(marked("English"), !english) << "the mark follows the change";
    EXPECT_EQ(marked("Russian"), english);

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
    EXPECT_EQ(settings.GetInt("VolumeValue", 1), before ? 0 : 1);
    ApplicationStartPoint::IsSoundEnabled = before;
}

TEST_P(PageFitTest, EveryAddonPageFitsWithTheLongestName) {
    Show(Page::Addons);
    Check(Current(), "Addons");
    // The entry whose name is longest in this language, to show what a long name does.
    auto catalogue = assets->LoadData<AddonDataList>("data/catalogue.json");
    std::size_t longest = 0;
    for (std::size_t i = 0; i < catalogue->Addons.size(); ++i) {
        const auto name = [&](std::size_t k) {
            return localization->Get(kAddonDataTable, catalogue->Addons[k].Key + "Name").size();
        };
        if (name(i) > name(longest)) longest = i;
    }
    CurrentAddonContainer::SetCurrentAddon(AddonDataList::Entry(catalogue, longest));
    Check(PopUp("catalogue/choosen_addon_popup.json"), "ChoosenAddonPopUp");
    for (Page page : {Page::AddonInfo, Page::AddonMoreInfo, Page::AddonPreInstaller}) {
        Show(page);
        Check(Current(), PageName(page));
    }
    Show(Page::AddonMoreInfo);
    Check(PopUp("catalogue/continue_to_install_popup.json"), "ContinueToInstallPopUp");
    reachability.Set(platform::NetworkReachability::NotReachable);
    Show(Page::AddonInstaller);
    Frames(20);
    Check(Current(), "AddonInstaller (no network)");
    EXPECT_TRUE(log->Messages(engine::LogLevel::Exception).empty())
        << ::testing::PrintToString(log->Messages(engine::LogLevel::Exception));
}

INSTANTIATE_TEST_SUITE_P(Phones, PageFitTest,
                         ::testing::Combine(::testing::Values(Screen{540, 960}, Screen{1080, 2400}),
                                            ::testing::Values("en", "ru")),
                         [](const auto& info) {
                             const Screen s = std::get<0>(info.param);
                             return std::to_string(s.w) + "x" + std::to_string(s.h) + "_" +
                                    std::get<1>(info.param);
                         });

}  // namespace
}  // namespace app
