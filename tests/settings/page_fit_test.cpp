#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "app/page.h"
#include "app/page_opener.h"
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
#include "platform/desktop_localization.h"
#include "register_all_types.h"
#include "support/engine_fixture.h"
#include "support/fakes/fake_java_bridge.h"
#include "support/fakes/fake_links.h"
#include "support/fakes/fake_reachability.h"
#include "support/fakes/fake_settings_store.h"

// The shipped pages and pop-ups drawn in each language at a small and a tall phone size:
// every text fits its rectangle as drawn, stays on screen, and every button is big enough
// for a finger.
namespace app {
namespace {

const std::string kAssets = ADDON_SOURCE_ASSETS;

struct Screen {
    int w, h;
};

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
        engine::VideoOptions video;
        video.headless = true;
        video.windowSize = {screen.w, screen.h};
        video.defaultFont = kAssets + "/fonts/DejaVuSans.ttf";
        try {
            renderer = engine::CreateSdlRenderer(video);
        } catch (const engine::NotSupportedError& e) {
            GTEST_SKIP() << "no offscreen renderer: " << e.what();
        }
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
    }

    void Check(engine::SceneObject& root, const std::string& label) {
        const float scale = engine::Canvas::RootCanvasOf(root)->ScaleFactor();
        const float screenW = static_cast<float>(renderer->OutputSize().x);
        const float minTouch = 96.0f * scale;  // 48 density-independent pixels at 2x
        std::vector<Problem> problems;
        Walk(root, [&](engine::SceneObject& o) {
            auto* rect = o.GetComponent<engine::RectTransform>();
            if (!rect) return;
            const engine::RectF r = rect->ScreenRect();
            const std::string where = label + ": " + o.Path();
            if (auto* text = o.GetComponent<engine::Text>(); text && !text->GetText().empty()) {
                const int px = std::max(1, static_cast<int>(std::lround(text->FontSize() * scale)));
                const glm::vec2 m = renderer->MeasureText(text->GetFont().get(), text->GetText(),
                                                          px, text->Wrap() ? r.w : 0);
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
    std::unique_ptr<platform::DesktopLocalization> localization;
    std::unique_ptr<engine::AssetLibrary> assets;
    std::unique_ptr<engine::TemplateLibrary> templates;
    std::unique_ptr<engine::SdlRenderer> renderer;
    PageOpener* opener = nullptr;
};

TEST_P(PageFitTest, EveryShellPageFits) {
    Check(Current(), "StartMenu");
    Check(PopUp("popups/exit.json"), "ExitPopUp");
    for (Page page : {Page::Settings, Page::Politics, Page::Instruction, Page::NoConnection,
                      Page::StartLoading}) {
        Show(page);
        Check(Current(), PageName(page));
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
