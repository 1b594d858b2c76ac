#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "engine/assets.h"
#include "engine/container.h"
#include "engine/template.h"
#include "engine/tween.h"
#include "engine/type_registry.h"
#include "engine/ui/toast.h"
#include "engine/ui/ui_types.h"
#include "support/temp_dir.h"
#include "ui_test_support.h"

// The toast: shown for its time of game time, replaced by a newer one, hidden after its fade,
// and then nothing of it is drawn and the loop sleeps again; it never takes a touch.
namespace engine::testing {
namespace {

// A button over the whole screen under the toast, and the toast (with a group that would
// block touches, which the toast overrides).
const char* const kScreen = R"({
  "name": "Screen",
  "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Under", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Toast", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Toast", "plate": "Toast/Plate", "text": "Toast/Plate/Message",
                     "group": "Toast/Plate", "seconds": 2.5, "fadeSeconds": 0.2}],
     "children": [
       {"name": "Plate",
        "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                 "anchoredPosition": [0, 100], "sizeDelta": [800, 120]},
        "components": [{"type": "Image", "color": "#1E252F"},
                       {"type": "CanvasGroup", "blocksRaycasts": true}],
        "children": [
          {"name": "Message",
           "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           "components": [{"type": "Text", "color": "#FFFFFF"}]}]}]}]
})";

class ToastTest : public UiFixture {
  protected:
    ToastTest() {
        InstallTweens(eng);
        RegisterEngineTemplateTypes(registry);
        RegisterUiTypes(registry);
        std::filesystem::create_directories(dir.Root() / "templates");
        std::ofstream(dir.Root() / "templates/screen.json") << kScreen;
        root = &Instantiate(scene, templates.Get("screen.json"));
        toast = root->GetComponentInChildren<Toast>(true);
        under = root->Find("Under")->GetComponent<Button>();
        under->AddListener([this] { ++underClicks; });
        Settle();
    }

    // Game time runs on in fixed frames.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) Step(kFrame);
    }
    bool Drawn(const std::string& text) const {
        const auto texts = renderer.Texts();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const TextDraw& d) { return d.text == text; });
    }
    SceneObject& Plate() { return *root->Find("Toast/Plate"); }

    testing_support::TempDir dir{"toast"};
    TypeRegistry registry;
    AssetLibrary assets{dir.Root().string(), registry};
    TemplateLibrary templates{assets};
    SceneObject* root = nullptr;
    Toast* toast = nullptr;
    Button* under = nullptr;
    int underClicks = 0;
};

TEST_F(ToastTest, HiddenUntilShownThenGoneAfterItsTimeAndTheLoopSleepsAgain) {
    ASSERT_NE(toast, nullptr);
    EXPECT_FALSE(toast->IsShown());
    EXPECT_EQ(eng.SecondsUntilNextFrame(), Engine::kNever);

    toast->Show("Path copied");
    Step();
    EXPECT_TRUE(toast->IsShown());
    EXPECT_TRUE(Drawn("Path copied"));
    Run(2.4);
    EXPECT_TRUE(toast->IsShown()) << "still within its time";
    Run(0.2);
    Run(0.25);
    EXPECT_FALSE(toast->IsShown()) << "hidden after its time and its fade";

    const int drawnBefore = renderer.frames;
    EXPECT_EQ(eng.SecondsUntilNextFrame(), Engine::kNever) << "nothing left to wake for";
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(renderer.frames, drawnBefore) << "the screen without it is not drawn again";
    EXPECT_FALSE(Drawn("Path copied"));
}

TEST_F(ToastTest, ANewerMessageReplacesTheShownOneAndStartsItsTimeAgain) {
    toast->Show("one");
    Run(2.0);
    toast->Show("two");
    Step();
    EXPECT_EQ(toast->Message(), "two");
    EXPECT_TRUE(Drawn("two"));
    EXPECT_FALSE(Drawn("one")) << "one at a time";
    Run(1.0);  // past the first one's end
    EXPECT_TRUE(toast->IsShown());
    Run(1.3);
    EXPECT_TRUE(toast->IsShown());
    Run(0.5);
    EXPECT_FALSE(toast->IsShown());

    // A message during the fade comes back at full strength for its whole time.
    toast->Show("three");
    Run(2.55);
    toast->Show("four");
    Run(2.4);
    EXPECT_TRUE(toast->IsShown());
    EXPECT_FLOAT_EQ(root->Find("Toast/Plate")->GetComponent<CanvasGroup>()->Alpha(), 1.0f);
    Run(0.5);
    EXPECT_FALSE(toast->IsShown());
}

TEST_F(ToastTest, ItStandsStillWithGameTime) {
    toast->Show("paused");
    eng.SetTimeScale(0);
    Run(5.0);
    EXPECT_TRUE(toast->IsShown()) << "game time stood still";
    eng.SetTimeScale(1);
    Run(2.8);
    EXPECT_FALSE(toast->IsShown());
}

TEST_F(ToastTest, ShownItWakesTheLoopOnlyForItsHideAndFade) {
    toast->Show("sparse");
    const int frames = Settle();
    EXPECT_FALSE(toast->IsShown());
    // At 60 frames a second its 2.7 s would be 162 frames; the hold costs a wake-up per
    // clamped frame (a third of a second) and the fade its own frames.
    EXPECT_LT(frames, 40);
    EXPECT_GT(frames, 8);
}

TEST_F(ToastTest, TouchesGoThroughItToWhatLiesBelow) {
    toast->Show("look");
    Step();
    ASSERT_TRUE(toast->IsShown());
    Tap(Plate());
    EXPECT_EQ(underClicks, 1) << "the toast takes no touch";
}

}  // namespace
}  // namespace engine::testing
