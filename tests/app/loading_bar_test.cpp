/*
 * Runs the loading bar on a small page with queued random draws and frames of fixed length, so
 * that its values can be worked out step by step. StartLoading draws a duration, a pause percent
 * and a pause length, takes its first step inside the call and then one step per frame. The steps
 * write the fill and the percentage, pause once and, on bars that offer one, ask for an app-open
 * ad between 5 and 7 seconds. The finish comes a frame after the last step. Other tests cover the
 * shortened bar, the error state and a page destroyed during the run.
 */
#include <gtest/gtest.h>

#include "app/loading_bar.h"
#include "engine/ui/ui.h"
#include "shell_fixture.h"

namespace app::testing {
namespace {

// A bar page: the fill image "Fill" over "Back", the percentage, three labels.
std::string BarJson(const std::string& barFields) {
    // The given fields are pasted in front of others in the same JSON object, so a text that is
    // not empty must end with a comma.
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
    // Points page at the new bar, and the helpers below read from that page. An earlier page is
    // not destroyed here, so tests that want it gone do so themselves.
    LoadingBar& MakeBar(const std::string& fields) {
        // A file per bar: the template library keeps what it has read.
        const std::string name = "bar" + std::to_string(++bars) + ".json";
        Write("templates/" + name, BarJson(fields));
        page = &Create(name);
        Frame(dt);  // the delta the first step reads
        return *page->GetComponent<LoadingBar>();
    }
    // Reads the text whether or not the label is switched on, which lets a test look at it after
    // the error state has hidden it.
    std::string Percent() { return page->Find("Percent")->GetComponent<engine::Text>()->GetText(); }
    float Fill() { return page->Find("Fill")->GetComponent<engine::Image>()->FillAmount(); }
    bool Shown(const char* name) { return page->Find(name)->ActiveSelf(); }

    // Length of a frame in seconds. Some tests change it, and the step counts in their comments
    // depend on it.
    double dt = 0.25;
    engine::SceneObject* page = nullptr;
    int bars = 0;
};

TEST_F(LoadingBarTest, DrawsDurationPauseAndPauseLengthInOrder) {
    auto& bar = MakeBar(R"("minDuration": 1.5, "maxDuration": 2.0,)");
    random.floats = {2.0f, 0.3f};
    random.ints = {50};
    bar.StartLoading(nullptr).Forget();
    // The queued values are handed out in the order of the draws, so floats holds the duration
    // first and the pause length second.
    EXPECT_EQ(random.calls,
              (std::vector<std::string>{"float 1.5 2", "int 25 90", "float 0.3 0.75"}));
    EXPECT_FALSE(Shown("Loaded"));
    // 0.25 of 2 s is 12.5 %. The text cuts the fraction off while the fill keeps it.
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
        // The fake ad source is shared by all rows, so its counter starts again for each bar.
        appOpen.shows = 0;
        appOpen.answer = c.answer;
        auto& bar = MakeBar(R"("minDuration": 8, "maxDuration": 8, "showAppOpenAd": true,)");
        random.floats = {8.0f, 0.3f};
        random.ints = {89};  // the pause comes after the window (7.25 s)
        bar.StartLoading(nullptr).Forget();
        // One step ran inside StartLoading, so 18 frames make 19 steps, or 4.75 s.
        Frames(18, dt);  // timer 4.75
        EXPECT_EQ(appOpen.shows, 0);
        Frame(dt);  // 5.0
        EXPECT_EQ(appOpen.shows, 1);
        // Steps 21 to 28. With the request at step 20 that makes nine for NotReady and Error, and
        // after Watched the count stays at one.
        Frames(8, dt);  // 7.0
        EXPECT_EQ(appOpen.shows, c.expectedRequests);
        Frame(dt);  // 7.25
        EXPECT_EQ(appOpen.shows, c.expectedRequests);
        // An ad that failed or was not ready does not count as shown.
        EXPECT_EQ(bar.IsAppOpenAdShowed(), c.answer == AdsResult::Watched);
        Scene().Destroy(*page);
        // Enough frames for the rest of the 8 s run, its pause included, before the next bar
        // starts.
        Frames(10, dt);
    }
}

TEST_F(LoadingBarTest, TheLastStepOfARunJustShortOfFiveSecondsStillAsks) {
    auto& bar = MakeBar(R"("showAppOpenAd": true,)");
    // 4.9 s at 0.25 s a step takes 20 steps, and the last one brings the timer to 5.0. The window
    // is tested against that timer and not against the duration, so the final step still asks.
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
    // The run ends at 2 s, well before the window opens at 5 s, so offering the ad has no effect.
    random.floats = {2.0f, 0.75f};
    random.ints = {89};
    bool done = false;
    bar.StartLoading([&] { done = true; }).Forget();
    Frames(40, dt);
    EXPECT_TRUE(done);
    EXPECT_EQ(appOpen.shows, 0);
}

TEST_F(LoadingBarTest, WhileTheAppOpenAdIsUpTheBarStandsStill) {
    // The fake keeps the show unanswered until Finish is called.
    appOpen.hold = true;
    auto& bar = MakeBar(R"("showAppOpenAd": true,)");
    random.floats = {6.0f, 0.3f};
    random.ints = {89};
    bar.StartLoading(nullptr).Forget();
    // With the step taken in the call these are 20 steps, so the timer stands at 5.0 of 6 s and
    // the text at 83 %.
    Frames(19, dt);  // 5.0
    ASSERT_EQ(appOpen.shows, 1);
    const std::string shown = Percent();
    Frames(20, dt);
    EXPECT_EQ(Percent(), shown) << "time scale 0 while the ad is up";
    EXPECT_EQ(appOpen.shows, 1) << "no request while one is unanswered";
    appOpen.Finish(AdsResult::Watched);
    // The answer lets time run again, and the next frame moves the bar on from where it stood.
    Frame(dt);
    EXPECT_NE(Percent(), shown);
}

// The start bar's fields: long enough for the window, short when no app-open ad can come.
constexpr const char* kStartBar =
    R"("minDuration": 6.5, "maxDuration": 7.5, "showAppOpenAd": true,)";

TEST_F(LoadingBarTest, TheBarIsShortWhenNoAppOpenAdCanCome) {
    enum class Ads { Loaded, Loading, Stopped, Offline, NoController };
    struct Case {
        const char* name;
        Ads ads;
        std::string fields;
        // Compared with the first random draw, which shows the range that was chosen whatever
        // value the fake then returns.
        const char* draw;  // the duration's draw
        bool longBar;
    };
    const std::string shortFields = R"("shortMinDuration": 1.0, "shortMaxDuration": 1.25,)";
    const Case cases[] = {
        {"a loaded app-open ad", Ads::Loaded, kStartBar, "float 6.5 7.5", true},
        {"one still loading", Ads::Loading, kStartBar, "float 6.5 7.5", true},
        {"every source stopped", Ads::Stopped, kStartBar, "float 1.5 2", false},
        {"offline", Ads::Offline, kStartBar, "float 1.5 2", false},
        {"no ads controller", Ads::NoController, kStartBar, "float 1.5 2", false},
        {"authored short durations", Ads::Stopped, kStartBar + shortFields, "float 1 1.25", false},
        // A bar that offers no ad keeps its authored duration whatever the ads do.
        {"no app-open ad offered", Ads::Stopped, R"("minDuration": 6.5, "maxDuration": 7.5,)",
         "float 6.5 7.5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        appOpen.shows = 0;
        appOpen.loaded = c.ads == Ads::Loaded;
        // Separate from loaded: a source that has no ad yet but may still get one keeps the bar
        // long. Once none can, the bar is short.
        appOpen.mayStillLoad = c.ads != Ads::Stopped;
        reachability.Set(c.ads == Ads::Offline ? platform::NetworkReachability::NotReachable
                                               : platform::NetworkReachability::ViaLocalNetwork);
        if (c.ads == Ads::NoController) {
            // Takes the ads controller out of the scene for this row. Later rows need one again,
            // which is why the loop ends with Restart.
            Scene().Destroy(ads->Object());
            Frame(dt);
        }
        auto& bar = MakeBar(c.fields);
        const float duration = c.longBar ? 7.0f : 1.25f;
        // The fake returns the queued number whatever range was asked for, so 1.25 serves even
        // where the range starts at 1.5.
        random.floats = {duration, 0.5f};
        random.ints = {89};
        random.calls.clear();
        bool done = false;
        bar.StartLoading([&] { done = true; }).Forget();
        ASSERT_FALSE(random.calls.empty());
        EXPECT_EQ(random.calls.front(), c.draw);
        EXPECT_FLOAT_EQ(bar.Duration(), duration);
        // Steps of 0.25 s to the end, the 0.5 s pause's two frames, then the finish.
        const int steps = static_cast<int>(duration / dt + 0.999);
        // One step is already done in the call, so this covers the remaining steps - 1 and the two
        // pause frames. For 7.0 s that is 27 + 2 = 29 frames, and the finish takes one more.
        Frames(steps + 1, dt);
        EXPECT_FALSE(done);
        Frame(dt);
        EXPECT_TRUE(done);
        // The window is 5 s in: only the long bar reaches it, and only a loaded ad is shown.
        EXPECT_EQ(appOpen.shows > 0, c.ads == Ads::Loaded);
        if (c.ads == Ads::NoController || c.fields.find("showAppOpenAd") == std::string::npos) {
            // Nothing was there to ask, or nothing was asked.
        } else {
            EXPECT_TRUE(log->Contains(engine::LogLevel::Info, c.longBar
                                                                  ? ", an app-open ad may come"
                                                                  : ", no app-open ad can come"));
        }
        Restart();
        log->Clear();
    }
}

// A long bar was chosen because an ad might still come. When that hope ends before 5 s, the bar
// draws a short duration and ends that long from now, but not later than first planned.
TEST_F(LoadingBarTest, TheLastSourceStoppingBeforeTheWindowShortensTheRestOfTheBar) {
    struct Case {
        const char* name;
        float duration;  // the long bar drawn at the start
        float stopAt;    // the timer when the last source stops
        float rest;      // the short duration drawn then
        float end;       // where the bar ends
        bool shortened;
    };
    // Steps of 0.25 s; the pause at 25 % comes at 1.75 s, before any switch.
    const Case cases[] = {
        {"early: the short time from then", 7.0f, 2.0f, 1.5f, 3.5f, true},
        {"late: the short time from then", 7.0f, 4.75f, 2.0f, 6.75f, true},
        {"late: never past the long end", 6.5f, 4.75f, 2.0f, 6.5f, true},
        {"the window is open: the bar runs on", 7.0f, 5.0f, 1.5f, 7.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        appOpen.loaded = false;
        appOpen.mayStillLoad = true;
        auto& bar = MakeBar(kStartBar);
        // The third float is for the draw at the switch and is left over in the row that does not
        // shorten.
        random.floats = {c.duration, 0.5f, c.rest};
        random.ints = {25};
        random.calls.clear();
        bool done = false;
        bar.StartLoading([&] { done = true; }).Forget();
        // Six frames lead from the step in the call to the seventh step at 1.75 s, and two more
        // pass the 0.5 s pause.
        Frames(8, dt);  // to 1.75 s, the pause included
        Frames(static_cast<int>((c.stopAt - 1.75f) / static_cast<float>(dt) + 0.5f), dt);
        ASSERT_EQ(random.calls.size(), 3u) << "duration, pause percent, pause length";
        EXPECT_FLOAT_EQ(Fill(), c.stopAt / c.duration);
        float last = Fill();
        appOpen.mayStillLoad = false;
        // Adding 0.5 before the cast rounds to the nearest count: 1.5 s gives 6 steps for the
        // first row.
        const int steps = static_cast<int>((c.end - c.stopAt) / static_cast<float>(dt) + 0.5f);
        for (int i = 0; i < steps; ++i) {
            Frame(dt);
            // Strictly greater at each step, so the switch to a shorter duration may speed the bar
            // up but must not set it back or hold it.
            EXPECT_GT(Fill(), last) << "never backwards, never standing, step " << i;
            last = Fill();
            EXPECT_FALSE(done) << "step " << i;
        }
        EXPECT_NEAR(Fill(), 1.0f, 1e-5f);
        Frame(dt);
        EXPECT_TRUE(done);
        // After the switch Duration gives the new end on the timer, not the short draw: 3.5 and
        // not 1.5 in the first row.
        EXPECT_FLOAT_EQ(bar.Duration(), c.end);
        EXPECT_EQ(random.calls.size(), c.shortened ? 4u : 3u);
        if (c.shortened) {
            EXPECT_EQ(random.calls.back(), "float 1.5 2");
            EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "no app-open ad can come any more"));
        }
        Restart();
        log->Clear();
    }
}

TEST_F(LoadingBarTest, PausesOnceAtTheDrawnPercent) {
    struct Case {
        int delayPercent;
        int pauseStep;            // the step whose percent first reaches it
        const char* beforePause;  // what the bar shows during the pause
    };
    dt = 0.125;
    // 2 s in steps of 0.125 s: step n shows n x 6.25 % truncated.
    for (const Case c : {Case{25, 4, "18%"}, Case{89, 15, "87%"}}) {
        SCOPED_TRACE(c.delayPercent);
        auto& bar = MakeBar("");
        random.floats = {2.0f, 0.5f};
        random.ints = {c.delayPercent};
        int completions = 0;
        auto task = bar.StartLoading([&] { ++completions; });
        // The first step ran inside the call, hence one frame fewer than the step's number.
        Frames(c.pauseStep - 1, dt);  // step pauseStep starts its pause
        EXPECT_EQ(Percent(), c.beforePause);
        Frames(3, dt);  // 0.375 s of the 0.5 s pause
        EXPECT_EQ(Percent(), c.beforePause);
        Frame(dt);  // the pause ends: the paused step writes its values
        // Integer arithmetic cuts the fraction off as the bar does: 15 x 625 / 100 gives 93.
        EXPECT_EQ(Percent(), std::to_string(c.pauseStep * 625 / 100) + "%");
        // 16 steps plus the 4 frames of the single pause, then the finish.
        const int remaining = 16 - c.pauseStep;
        // Later steps are above the drawn percent as well. A second pause would use up some of
        // these frames, and the finish below would come late.
        Frames(remaining, dt);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(task.IsDone());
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
    // More than enough: six steps, two pause frames and the finish, with the first step already
    // taken.
    Frames(12, dt);
    ASSERT_TRUE(task.IsDone());
    task.Result();
    EXPECT_EQ(Percent(), "100%");
    EXPECT_TRUE(Shown("Loaded"));
}

// The run belongs to the task and goes on after the page is gone. It must then leave the page's
// objects alone and drop the callback, since nobody is left to see the finished bar.
TEST_F(LoadingBarTest, ADestroyedPageGetsNoCompletion) {
    auto& bar = MakeBar("");
    random.floats = {2.0f, 0.3f};
    random.ints = {50};
    int completions = 0;
    auto task = bar.StartLoading([&] { ++completions; });
    Frames(2, dt);
    // page points at a destroyed object from here on, so the helpers that read through it must not
    // be used again in this test.
    Scene().Destroy(*page);
    Frames(12, dt);
    ASSERT_TRUE(task.IsDone()) << "the fill keeps its schedule";
    EXPECT_NO_THROW(task.Result());
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(log->Contains(engine::LogLevel::Exception, ""));
}

TEST_F(LoadingBarTest, ErrorStateTintsAtOnceHidesThePercentageAndEmptiesTheBar) {
    auto& bar = MakeBar("");
    // The same colour as the page's "#FF000080": the last two digits are the alpha, 0x80 or 128 of
    // 255.
    const engine::Color error{1.0f, 0.0f, 0.0f, 128.0f / 255.0f};
    // As after a finished run: full.
    page->Find("Fill")->GetComponent<engine::Image>()->SetFillAmount(1.0f);
    bar.SetErrorState();
    EXPECT_FALSE(Shown("Percent")) << "no number for a failure";
    EXPECT_TRUE(Shown("Error"));
    EXPECT_FALSE(Shown("Loading"));
    EXPECT_FALSE(Shown("Loaded"));
    auto* back = page->Find("Back")->GetComponent<engine::Image>();
    auto* fill = page->Find("Fill")->GetComponent<engine::Image>();
    // These are the two images listed in imagesToColor. No frame has run since SetErrorState, so
    // the tint cannot depend on a later update.
    for (engine::Graphic* g :
         {static_cast<engine::Graphic*>(back), static_cast<engine::Graphic*>(fill)}) {
        EXPECT_EQ(g->GetColor(), error) << "tinted in the frame it is asked for";
    }
    Frames(2, 0.25);
    // Checked as a range, so the test does not depend on the curve by which the bar empties in
    // that second.
    EXPECT_GT(Fill(), 0.0f);
    EXPECT_LT(Fill(), 1.0f) << "part way through the one-second fill";
    // Five frames of 0.25 s in all, which is past the one second.
    Frames(3, 0.25);
    EXPECT_FLOAT_EQ(Fill(), 0.0f) << "an empty bar: nothing was done";
}

TEST_F(LoadingBarTest, ErrorStateStopsARunningFill) {
    auto& bar = MakeBar(R"("minDuration": 2.0, "maxDuration": 2.0,)");
    random.floats = {2.0f, 0.3f};
    random.ints = {90};
    bool done = false;
    auto task = bar.StartLoading([&] { done = true; });
    Frames(2, dt);
    const std::string percent = Percent();
    bar.SetErrorState();
    // Four seconds, longer than the whole 2 s run with its pause. A run that had survived would
    // have ended and called back by now.
    Frames(16, dt);
    ASSERT_TRUE(task.IsDone()) << "the run ends with the error";
    EXPECT_NO_THROW(task.Result());
    EXPECT_FALSE(done) << "no completion for a failure";
    // The text can be compared although its label is hidden, and it still holds the value from
    // before the error.
    EXPECT_EQ(Percent(), percent) << "the fill wrote nothing more";
    EXPECT_FALSE(Shown("Percent"));
    EXPECT_FALSE(Shown("Loaded"));
    // The emptying has the fill image to itself; a run still writing would have pushed it up
    // again.
    EXPECT_FLOAT_EQ(Fill(), 0.0f);

    // A new run after the error shows its percentage again.
    random.floats = {1.5f, 0.3f};
    random.ints = {25};
    auto again = bar.StartLoading(nullptr);
    // Checked before any frame passes: StartLoading itself switches the label back on.
    EXPECT_TRUE(Shown("Percent"));
    Frames(12, dt);
    ASSERT_TRUE(again.IsDone());
    EXPECT_EQ(Percent(), "100%");
}

TEST_F(LoadingBarTest, ShowFinishedIsTheDoneLookWithoutARunOrTheCallback) {
    auto& bar = MakeBar("");
    bar.ShowFinished();
    EXPECT_EQ(Percent(), "100%");
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_TRUE(Shown("Loaded"));
    EXPECT_FALSE(Shown("Loading"));
    // The look is set directly in the call, with no frame run and nothing drawn, so it can serve
    // where no loading took place.
    EXPECT_TRUE(random.calls.empty()) << "no duration drawn";
}

TEST_F(LoadingBarTest, WhileItRunsEveryFrameIsAskedFor) {
    auto& bar = MakeBar(R"("minDuration": 1.0, "maxDuration": 1.0,)");
    random.floats = {1.0f, 0.3f};
    random.ints = {90};
    bool done = false;
    bar.StartLoading([&] { done = true; }).Forget();
    // Set after MakeBar has run its frame, so the step inside StartLoading still counted 0.25 s
    // and the sixtieths begin with the next frame.
    dt = 1.0 / 60;
    int frames = 0, waited = 0;
    // The limit ends the loop if the run never finishes, and the check on done then reports it.
    while (!done && frames < 200) {
        // The pause at the drawn percent is a game-time wait: due at its end, 0.3 s.
        const double wait = Eng().SecondsUntilNextFrame();
        ASSERT_LE(wait, 0.3 + 1e-6) << "frame " << frames;
        if (wait > 0) ++waited;
        // Acts like a loop that sleeps when allowed to: a wait of 0 gives an ordinary frame, and
        // the pause becomes one long frame of about 0.3 s.
        Frame(std::max(wait, dt));
        ++frames;
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(waited, 1) << "only the pause lets the loop sleep";
    // The frame after the pause moves the bar by the pause's length (0.3 s of 1 s).
    EXPECT_GE(frames, 40) << "the rest of the second in steps at 60 frames a second";
}

}  // namespace
}  // namespace app::testing
