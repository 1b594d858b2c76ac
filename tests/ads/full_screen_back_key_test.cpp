/*
 * Compares two ways of ending a full-screen test ad, its own button and the Escape key, for three
 * kinds of ad. Each parameterised test shows the ad twice through ShowAndClose, which records the
 * ad's callbacks, and expects the two records to match. It also checks that a press used by the ad
 * is hidden from code that runs later in the frame, while a last test without an ad shows the
 * press left visible.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/container.h"
#include "engine/template.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/input.h"
#include "platform/ads/desktop_ad_screen.h"
#include "register_all_types.h"
#include "support/engine_fixture.h"

// The back key (Escape) on a full-screen test ad does what the ad's close button does.
namespace app {
namespace {

using platform::FullScreenAdView;

struct Case {
    const char* name;
    FullScreenAdView::Kind kind;
    // Path below the ad's root object. The app-open ad is closed by "Panel/Continue", the other
    // two by "Panel/Close".
    const char* closeButton;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// FakeServices comes before EngineHarness because bases are built in the order listed, and the
// harness is handed this object's services in its constructor.
class FullScreenBackKeyTest : public ::testing::TestWithParam<Case>,
                              protected engine::testing::FakeServices,
                              protected engine::testing::EngineHarness {
  protected:
    FullScreenBackKeyTest() : EngineHarness(this) {
        RegisterAllTypes(registry);
        // Each object is built from those before it. The members are declared in the same order,
        // so they are destroyed in reverse, users before what they use.
        assets = std::make_unique<engine::AssetLibrary>(ADDON_SOURCE_ASSETS, registry);
        templates = std::make_unique<engine::TemplateLibrary>(*assets);
        screen = std::make_unique<platform::DesktopAdScreen>(eng, container, *templates, *assets);
    }
    // The destructor body runs before the members are destroyed, so the engine shuts down while
    // the screen, templates and assets still exist.
    ~FullScreenBackKeyTest() override { eng.Shutdown(); }

    // Shows the ad and closes it with `close`; what the ad's callbacks said.
    std::vector<std::string> ShowAndClose(const std::function<void()>& close) {
        // The ad's callbacks hold a reference to this local, so the ad must be over before the
        // function returns.
        std::vector<std::string> said;
        FullScreenAdView view;
        view.kind = GetParam().kind;
        view.network = "Test network";
        screen->ShowFullScreen(
            view, [&] { said.push_back("reward"); }, [&] { said.push_back("closed"); });
        Frames(3);
        EXPECT_TRUE(screen->FullScreenShowing());
        close();
        Frames(2);
        EXPECT_FALSE(screen->FullScreenShowing());
        return said;
    }

    engine::TypeRegistry registry;
    std::unique_ptr<engine::AssetLibrary> assets;
    std::unique_ptr<engine::TemplateLibrary> templates;
    std::unique_ptr<platform::DesktopAdScreen> screen;
};

TEST_P(FullScreenBackKeyTest, EscapeClosesTheAdAsItsCloseButtonDoes) {
    const auto byButton = ShowAndClose([&] {
        auto* button = driver.Find(std::string("AdScreen/TestAd/") + GetParam().closeButton);
        // A failed assertion leaves only this lambda. ShowAndClose carries on and then also
        // reports that the ad is still showing.
        ASSERT_NE(button, nullptr);
        button->GetComponent<engine::Button>()->Click();
    });
    // Starts as true so that the last check can pass only if the lambda has run and read false.
    bool escapeSeenUnder = true;
    const auto byEscape = ShowAndClose([&] {
        In().KeyDown(engine::Key::Escape);
        // The key state is read after this one frame and before the release, while the press would
        // still count as new if nothing had taken it.
        Step();
        // What runs after the input pass (the pages' back key) does not see it.
        escapeSeenUnder = In().GetKeyDown(engine::Key::Escape);
        In().KeyUp(engine::Key::Escape);
    });
    // No "reward" even for the rewarded kind: an ad closed after a few frames has not earned it.
    EXPECT_EQ(byButton, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(byEscape, byButton);
    EXPECT_FALSE(escapeSeenUnder);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FullScreenBackKeyTest,
    ::testing::Values(Case{"Interstitial", FullScreenAdView::Kind::Interstitial, "Panel/Close"},
                      Case{"AppOpen", FullScreenAdView::Kind::AppOpen, "Panel/Continue"},
                      Case{"Rewarded", FullScreenAdView::Kind::Rewarded, "Panel/Close"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the test above: the same press and frame with a screen but no ad. It shows
// that the key is hidden by the ad and not merely by the frame having passed.
TEST(FullScreenBackKeyWithoutAd, EscapeIsLeftToThePages) {
    engine::testing::FakeServices services;
    engine::testing::EngineHarness h(&services);
    engine::TypeRegistry registry;
    RegisterAllTypes(registry);
    engine::AssetLibrary assets(ADDON_SOURCE_ASSETS, registry);
    engine::TemplateLibrary templates(assets);
    platform::DesktopAdScreen screen(h.eng, h.container, templates, assets);
    h.In().KeyDown(engine::Key::Escape);
    h.Step();
    EXPECT_TRUE(h.In().GetKeyDown(engine::Key::Escape));
    // Called by hand because the locals are destroyed in reverse order: the screen, templates and
    // assets would otherwise go before the engine had shut down.
    h.eng.Shutdown();
}

}  // namespace
}  // namespace app
