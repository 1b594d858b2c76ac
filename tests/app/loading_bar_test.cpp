/*
 * Runs the loading bar on a page built from JSON and moves the engine frame by frame, checking
 * percentage, fill, labels, app-open requests and completion. Tests make the bar first, then queue
 * the random draws, then call StartLoading, because the draws are taken inside that call. The
 * first step runs there too, so step n is reached after n - 1 further frames. Expected values
 * follow from the fixed frame length, the drawn duration and one pause.
 */
#include <gtest/gtest.h>

#include "app/loading_bar.h"
#include "engine/ui/ui.h"
#include "shell_fixture.h"

namespace app::testing {
namespace {

// A bar page: the fill image "Fill" over "Back", the percentage, three labels.
std::string BarJson(const std::string& barFields) {
    // The extra fields are pasted into the middle of the JSON object, so a non-empty argument must
    // end with a comma.
    return PageJson(
        "BarPage", R"([{"type": "LoadingBar", )" + barFields + R"(
        "loadingProgressBar": "Fill", "loadingText": "Loading", "loadedText": "Loaded",
        "loadPercentText": "Percent", "errorColor": "#FF000080", "errorText": "Error",
        "imagesToColor": ["Back", "Fill"]}])",
        R"([{"name": "Back", "rect": {}, "components": [{"type": "Image", "color": "#101010"}]},
                       {"name": "Fill", "rect": {}, "components": [{"type": "Image", "fillAmount": 0}]},
                       {"name": "Percent", "rect": {}, "components": [{"type": "Text", "color": "#FFFFFF"}]},
                       {"name": "Loading", "rect": {}},
                       {"name": "Loaded", "rect": {}},
                       {"name": "Error", "rect": {}, "active": false}])");
}

class LoadingBarTest : public ShellTest {
  protected:
    LoadingBar& MakeBar(const std::string& fields) {
        Write("templates/bar.json", BarJson(fields));
        // The helpers below read through this pointer and so follow the newest page. Tests that
        // make a bar in a loop destroy the old page themselves.
        page = &Create("bar.json");
        Frame(dt);  // the delta the first step reads
        return *page->GetComponent<LoadingBar>();
    }
    std::string Percent() { return page->Find("Percent")->GetComponent<engine::Text>()->GetText(); }
    float Fill() { return page->Find("Fill")->GetComponent<engine::Image>()->FillAmount(); }
    bool Shown(const char* name) { return page->Find(name)->ActiveSelf(); }

    // MakeBar already runs one frame with this value, so a test that needs another length for the
    // first step has to set it beforehand.
    double dt = 0.25;
    engine::SceneObject* page = nullptr;
};

TEST_F(LoadingBarTest, DrawsDurationPauseAndPauseLengthInOrder) {
    auto& bar = MakeBar(R"("minDuration": 1.5, "maxDuration": 2.0,)");
    // The first float is the duration and the second the pause length; the integer is the percent
    // at which the pause falls.
    random.floats = {2.0f, 0.3f};
    random.ints = {50};
    bar.StartLoading(nullptr).Forget();
    EXPECT_EQ(random.calls,
              (std::vector<std::string>{"float 1.5 2", "int 25 90", "float 0.3 0.75"}));
    EXPECT_FALSE(Shown("Loaded"));
    // 0.25 of 2 s is 12.5 %. The text drops the fraction, while the fill keeps the exact 0.125.
    EXPECT_EQ(Percent(), "12%") << "the first step runs inside the call (0.25 of 2 s)";
    EXPECT_FLOAT_EQ(Fill(), 0.125f);
    Frame(dt);
    EXPECT_EQ(Percent(), "25%") << "one step per frame";
}

TEST_F(LoadingBarTest, AppOpenWindowIncludesBothBoundsOnTheAdvancedTimer) {
    struct Case {
        AdsResult answer;
        int expectedRequests;
    };
    // Steps of 0.25 s: timer 5.0 is step 20, 7.0 is step 28. NotReady clears the flag, so
    // every step of the window asks; Watched stops the asking.
    for (const Case c :
         {Case{AdsResult::NotReady, 9}, Case{AdsResult::Error, 9}, Case{AdsResult::Watched, 1}}) {
        SCOPED_TRACE(ToString(c.answer));
        appOpen.shows = 0;
        appOpen.answer = c.answer;
        auto& bar = MakeBar(R"("minDuration": 8, "maxDuration": 8, "showAppOpenAd": true,)");
        random.floats = {8.0f, 0.3f};
        // With 8 s, step 28 at 7.0 s stands at 87.5 % and step 29 at 7.25 s at 90.6 %, so 89 % is
        // first reached just past the window.
        random.ints = {89};  // the pause comes after the window (7.25 s)
        bar.StartLoading(nullptr).Forget();
        // Step 1 ran inside StartLoading, so 18 frames lead to step 19, at 19 x 0.25 = 4.75 s.
        Frames(18, dt);  // timer 4.75
        EXPECT_EQ(appOpen.shows, 0);
        Frame(dt);  // 5.0
        EXPECT_EQ(appOpen.shows, 1);
        // Steps 21 to 28 add eight requests to the one at 5.0 s, which gives the expected nine
        // when the answer is not Watched.
        Frames(8, dt);  // 7.0
        EXPECT_EQ(appOpen.shows, c.expectedRequests);
        Frame(dt);  // 7.25
        EXPECT_EQ(appOpen.shows, c.expectedRequests);
        EXPECT_EQ(bar.IsAppOpenAdShowed(), c.answer == AdsResult::Watched);
        Scene().Destroy(*page);
        // The fill goes on after its page is destroyed. Ten frames cover the rest of the pause,
        // three steps and the finish, so the old run cannot disturb the next round's counters.
        Frames(10, dt);
    }
}

TEST_F(LoadingBarTest, TheLastStepOfARunJustShortOfFiveSecondsStillAsks) {
    auto& bar = MakeBar(R"("showAppOpenAd": true,)");
    // After 19 steps the timer is at 4.75, still below 4.9, so one more step runs. It takes the
    // timer to 5.0, past the duration and onto the window's lower bound.
    random.floats = {4.9f, 0.3f};
    random.ints = {89};
    bool done = false;
    bar.StartLoading([&] { done = true; }).Forget();
    Frames(25, dt);
    EXPECT_TRUE(done);
    EXPECT_EQ(appOpen.shows, 1) << "the step that reached 5.0 s";
}

TEST_F(LoadingBarTest, DefaultDurationsNeverReachTheWindow) {
    auto& bar = MakeBar(R"("showAppOpenAd": true,)");
    random.floats = {2.0f, 0.75f};
    random.ints = {89};
    bool done = false;
    bar.StartLoading([&] { done = true; }).Forget();
    // Forty frames are 10 s of game time, well past the start of the window, yet the bar's own
    // timer ends at its drawn 2 s.
    Frames(40, dt);
    EXPECT_TRUE(done);
    EXPECT_EQ(appOpen.shows, 0);
}

TEST_F(LoadingBarTest, WhileTheAppOpenAdIsUpTheBarStandsStill) {
    appOpen.hold = true;
    auto& bar = MakeBar(R"("showAppOpenAd": true,)");
    random.floats = {6.0f, 0.3f};
    // At 6 s, 89 % is first reached at 5.5 s. The random pause therefore cannot be what holds the
    // bar still at 5.0 s, nor delay the step after the ad ends.
    random.ints = {89};
    bar.StartLoading(nullptr).Forget();
    Frames(19, dt);  // 5.0
    ASSERT_EQ(appOpen.shows, 1);
    const std::string shown = Percent();
    // Twenty frames would be 5 s, more than enough to finish the run if game time were passing.
    Frames(20, dt);
    EXPECT_EQ(Percent(), shown) << "time scale 0 while the ad is up";
    EXPECT_EQ(appOpen.shows, 1) << "no request while one is unanswered";
    appOpen.Finish(AdsResult::Watched);
    Frame(dt);
    EXPECT_NE(Percent(), shown);
}

TEST_F(LoadingBarTest, PausesOnceAtTheDrawnPercent) {
    struct Case {
        int delayPercent;
        int pauseStep;            // the step whose percent first reaches it
        const char* beforePause;  // what the bar shows during the pause
    };
    // Set before MakeBar, whose frame supplies the first step's delta. An eighth of a second is
    // exact in binary, so the sums gather no rounding error at the percent boundaries.
    dt = 0.125;
    // 2 s in steps of 0.125 s: step n shows n x 6.25 % truncated.
    for (const Case c : {Case{25, 4, "18%"}, Case{89, 15, "87%"}}) {
        SCOPED_TRACE(c.delayPercent);
        auto& bar = MakeBar("");
        random.floats = {2.0f, 0.5f};
        random.ints = {c.delayPercent};
        int completions = 0;
        auto task = bar.StartLoading([&] { ++completions; });
        // The step that reaches the percent waits before it writes, so the text is still that of
        // the step before: 3 x 6.25 = 18.75 shows as 18%, and 14 x 6.25 = 87.5 as 87%.
        Frames(c.pauseStep - 1, dt);  // step pauseStep starts its pause
        EXPECT_EQ(Percent(), c.beforePause);
        Frames(3, dt);  // 0.375 s of the 0.5 s pause
        EXPECT_EQ(Percent(), c.beforePause);
        Frame(dt);  // the pause ends: the paused step writes its values
        // Integer division truncates as the bar does: step 4 gives 25, and step 15 gives 9375 /
        // 100 = 93.
        EXPECT_EQ(Percent(), std::to_string(c.pauseStep * 625 / 100) + "%");
        // 16 steps plus the 4 frames of the single pause, then the finish.
        const int remaining = 16 - c.pauseStep;
        Frames(remaining, dt);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(task.IsDone());
        // Step 16 fills the bar, but the finish comes one frame later, and only then does the
        // callback run.
        Frame(dt);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(task.IsDone());
        EXPECT_EQ(Percent(), "100%");
        EXPECT_TRUE(Shown("Loaded"));
        EXPECT_FALSE(Shown("Loading"));
        Scene().Destroy(*page);
        Frame(dt);
    }
}

TEST_F(LoadingBarTest, WithoutACallbackTheFinishedLookStillShows) {
    auto& bar = MakeBar("");
    random.floats = {1.5f, 0.3f};
    random.ints = {25};
    auto task = bar.StartLoading(nullptr);
    // Six steps, one of them inside the call, plus two frames of pause and one to finish need
    // eight frames, so twelve leave room.
    Frames(12, dt);
    ASSERT_TRUE(task.IsDone());
    task.Result();
    EXPECT_EQ(Percent(), "100%");
    EXPECT_TRUE(Shown("Loaded"));
}

TEST_F(LoadingBarTest, ADestroyedPageGetsNoCompletion) {
    auto& bar = MakeBar("");
    random.floats = {2.0f, 0.3f};
    random.ints = {50};
    int completions = 0;
    auto task = bar.StartLoading([&] { ++completions; });
    Frames(2, dt);
    // Three of eight steps have run. The rest, with a two-frame pause and the finish, fit in the
    // twelve frames below, so the task must end by itself without touching the destroyed page.
    Scene().Destroy(*page);
    Frames(12, dt);
    ASSERT_TRUE(task.IsDone()) << "the fill keeps its schedule";
    EXPECT_NO_THROW(task.Result());
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(log->Contains(engine::LogLevel::Exception, ""));
}

TEST_F(LoadingBarTest, ErrorStateEmptiesTheBarToAgreeWithItsZeroPercent) {
    auto& bar = MakeBar("");
    // The page gives the colour as #FF000080; hexadecimal 80 is 128, hence this alpha.
    const engine::Color error{1.0f, 0.0f, 0.0f, 128.0f / 255.0f};
    // As after a finished run: full.
    page->Find("Fill")->GetComponent<engine::Image>()->SetFillAmount(1.0f);
    bar.SetErrorState();
    // The text and labels change at once, while the fill and the colours take a second to get
    // there.
    EXPECT_EQ(Percent(), "0%");
    EXPECT_TRUE(Shown("Error"));
    EXPECT_FALSE(Shown("Loading"));
    auto* text = page->Find("Percent")->GetComponent<engine::Text>();
    auto* back = page->Find("Back")->GetComponent<engine::Image>();
    auto* fill = page->Find("Fill")->GetComponent<engine::Image>();
    Frames(2, 0.25);
    EXPECT_GT(Fill(), 0.0f);
    EXPECT_LT(Fill(), 1.0f) << "part way through the one-second tween";
    // Green is the channel to watch: the text starts white, and red is 1 in both colours, so it
    // would show no movement.
    EXPECT_LT(text->GetColor().g, 1.0f);
    EXPECT_GT(text->GetColor().g, 0.0f);
    // Five frames make 1.25 s in all, past the end of the tween, so the final values can be
    // compared.
    Frames(3, 0.25);
    EXPECT_FLOAT_EQ(Fill(), 0.0f) << "an empty bar, as the 0% says";
    for (engine::Graphic* g :
         {static_cast<engine::Graphic*>(text), static_cast<engine::Graphic*>(back),
          static_cast<engine::Graphic*>(fill)}) {
        EXPECT_FLOAT_EQ(g->GetColor().r, error.r);
        EXPECT_FLOAT_EQ(g->GetColor().g, error.g);
        EXPECT_FLOAT_EQ(g->GetColor().a, error.a);
    }
}

TEST_F(LoadingBarTest, WhileItRunsEveryFrameIsAskedFor) {
    auto& bar = MakeBar(R"("minDuration": 1.0, "maxDuration": 1.0,)");
    random.floats = {1.0f, 0.3f};
    random.ints = {90};
    bool done = false;
    bar.StartLoading([&] { done = true; }).Forget();
    // Changed after MakeBar, so the shorter length applies to the loop below and not to the frame
    // already run.
    dt = 1.0 / 60;
    int frames = 0;
    // The cap turns a bar that never finishes into a failed check instead of an endless loop.
    while (!done && frames < 200) {
        // The pause at the drawn percent is a game-time wait: due within a frame's clamp.
        ASSERT_LE(Eng().SecondsUntilNextFrame(), 0.3 + 1e-9) << "frame " << frames;
        // The frame lasts as long as the engine says it can wait, but at least 1/60 s. If the bar
        // did not ask for frames while running, the steps would become longer and the count
        // checked below would drop.
        Frame(std::max(Eng().SecondsUntilNextFrame(), dt));
        ++frames;
    }
    EXPECT_TRUE(done);
    EXPECT_GE(frames, 55) << "one second of steps at 60 frames a second";
}

}  // namespace
}  // namespace app::testing
