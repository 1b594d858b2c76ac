/*
 * Drives the exit pop-up in a running scene: the back key makes the host create it from exit.json,
 * and taps on its buttons hide it or ask the engine to quit. The fixture keeps the host and its
 * shower, and the tests reach the pop-up through the shower. That pointer becomes null once the
 * pop-up is destroyed, so the alpha and tap helpers need a pop-up that still exists. The fade
 * checks rest on the number and length of the frames run.
 */
#include <gtest/gtest.h>

#include "../app/shell_fixture.h"
#include "engine/ui/ui.h"
#include "settings/show_exit_app_pop_up.h"

namespace app::testing {
namespace {

class PopUpTest : public ShellTest {
  protected:
    void SetUp() override {
        Write("templates/exit.json", R"({"name": "ExitPopUp",
            "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            "components": [{"type": "CanvasGroup"}, {"type": "ShowPopUpOnStart"},
                           {"type": "HidePopUpButton", "hideButton": "Stay"},
                           {"type": "AppExitPopUp", "exitButton": "Exit"}],
            "children": [
              {"name": "Stay", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]},
              {"name": "Exit", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]}]})");
        Write("templates/host.json", R"({"name": "Host", "rect": {}, "components": [
            {"type": "Canvas"},
            {"type": "ShowExitAppPopUp", "exitAppPopUpTemplate": "exit.json"}]})");
        host = &Create("host.json");
        shower = host->GetComponent<ShowExitAppPopUp>();
        Frame();
    }
    int PopUps() {
        int n = 0;
        // A pop-up that is destroyed but still listed as a child does not count. The host's
        // template has no children of its own, so the live ones are pop-ups.
        for (const auto& child : host->Children()) n += child->IsLive();
        return n;
    }
    engine::CanvasGroup& Group() {
        return *shower->ExitAppPopUp()->GetComponent<engine::CanvasGroup>();
    }
    void Tap(const char* name) {
        shower->ExitAppPopUp()->Find(name)->GetComponent<engine::Button>()->Click();
    }

    engine::SceneObject* host = nullptr;
    ShowExitAppPopUp* shower = nullptr;
};

TEST_F(PopUpTest, OnePopUpPerBackPressWhileItExists) {
    BackKey();
    EXPECT_EQ(PopUps(), 1);
    BackKey();
    BackKey();
    EXPECT_EQ(PopUps(), 1) << "no second pop-up while one is up";
    Tap("Stay");
    Frames(3);  // the 0.3 s fade-out
    EXPECT_EQ(PopUps(), 0);
    EXPECT_EQ(shower->ExitAppPopUp(), nullptr);
    BackKey();
    EXPECT_EQ(PopUps(), 1) << "a new one after the old was hidden";
}

TEST_F(PopUpTest, FadesInAndHidesTheBannerThenFadesOutAndAsksForItAgain) {
    ads->ShowBanner();
    BackKey();  // created in the frame phase; its first frame comes next
    Frame(0.1);
    EXPECT_FALSE(BannerShown());
    EXPECT_LT(Group().Alpha(), 1.0f);
    Frames(3, 0.1);
    EXPECT_FLOAT_EQ(Group().Alpha(), 1.0f);

    Tap("Stay");
    EXPECT_TRUE(BannerShown());
    Frames(2, 0.1);
    // Two frames of 0.1 s are 0.2 s of a 0.3 s fade, so the alpha must lie strictly between the
    // two ends.
    const float partly = Group().Alpha();
    EXPECT_LT(partly, 1.0f);
    EXPECT_GT(partly, 0.0f);
    // Hidden by hand, so the next banner check can pass only if the second tap asks for the banner
    // again.
    ads->HideBanner();
    Tap("Stay");  // during the fade-out: the banner is asked for again, a fade from full
    EXPECT_TRUE(BannerShown());
    EXPECT_FLOAT_EQ(Group().Alpha(), 1.0f);
    // The second fade needs 0.3 s from now; the first one ends sooner and destroys the pop-up.
    Frames(2, 0.1);
    // The first fade has had 0.4 s and the second only 0.2 s, so it was the first that destroyed
    // the pop-up.
    EXPECT_EQ(shower->ExitAppPopUp(), nullptr);
}

TEST_F(PopUpTest, ThePopUpIsNeverDrawnOpaqueBeforeItsFadeIn) {
    // The alpha of every frame the pop-up is drawn in, as the renderer sees it.
    std::vector<float> drawn;
    // The callback holds a reference to the local `drawn`, so it may run only while this test body
    // does.
    Eng().AddSystem(engine::Phase::Render, [&] {
        if (auto* popUp = shower->ExitAppPopUp(); popUp && popUp->IsLive()) {
            drawn.push_back(popUp->GetComponent<engine::CanvasGroup>()->Alpha());
        }
    });
    BackKey(0.1);  // created in the frame phase, after this frame's first-frame steps
    Frames(4, 0.1);
    // One sample comes from the back key's own frame and four from the frames after it.
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_FLOAT_EQ(drawn.front(), 0.0f) << "the first drawn frame is transparent";
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end())) << ::testing::PrintToString(drawn);
    EXPECT_FLOAT_EQ(drawn.back(), 1.0f);
}

TEST_F(PopUpTest, ExitEndsTheApplication) {
    BackKey();
    EXPECT_FALSE(Eng().QuitRequested());
    Tap("Exit");
    EXPECT_TRUE(Eng().QuitRequested());
}

TEST_F(PopUpTest, APopUpWithoutACanvasGroupFailsAtItsFade) {
    Write("templates/bare.json", R"({"name": "Bare", "rect": {},
        "components": [{"type": "ShowPopUpOnStart"}]})");
    // The missing component shows up as a logged exception during the frame, not as a throw out of
    // Create() or Frame().
    Create("bare.json");
    Frame();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Exception, "CanvasGroup"));
}

}  // namespace
}  // namespace app::testing
