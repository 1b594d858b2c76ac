/*
 * Drives the engine's frame loop through idle and busy states and compares the wait that
 * SecondsUntilNextFrame() reports with the frames that the recording renderer counts. The shared
 * fixture builds one canvas with a background, a panel and a column of two rows, and settles it,
 * so a test starts from a loop with nothing to do. Fixture tests then make a change and move time
 * on with Step(), LoopTurn() or Settle(). Tests of the real loop call Engine::Run on engines of
 * their own, with a counting clock or with the monotonic clock and a second thread that posts
 * through the dispatcher.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/tween.h"
#include "engine/ui/ui_tweens.h"
#include "ui_test_support.h"

// The frame loop runs and draws only when the screen may change: an unchanged screen is not
// drawn again and the engine asks for no frame, and each kind of change asks for one (at once
// or at its due time) and is drawn.
namespace engine::testing {
namespace {

// Changes its image's fill every frame while `running`.
class Pulse : public Component {
  public:
    void OnFrame() override {
        if (!running) return;
        auto* image = GetComponent<Image>();
        // Flips between 0.25 and 0.75, so the value differs from the last one in each running
        // frame and there is always something new to draw. A full image goes to 0.25 first.
        image->SetFillAmount(image->FillAmount() > 0.5f ? 0.25f : 0.75f);
    }
    // While this returns false the engine keeps asking for the next frame at once; a test that
    // leaves `running` set never sees the loop go idle.
    bool IsIdle() const override { return !running; }
    bool running = false;
};

// Holds the scene that the tests change. The column hangs 100 units below the top edge and stacks
// two rows of 100, so the first row starts at 100 and the second at 200.
class ChangeDrivenFramesTest : public UiFixture {
  protected:
    ChangeDrivenFramesTest() {
        InstallTweens(eng);
        auto& canvas = MakeCanvas("Canvas");
        auto& background = Stretch(canvas.Object(), "Background");
        background.Object().AddComponent<Image>().SetColor({0.1f, 0.1f, 0.1f, 1});
        panel = &MakeImage(canvas.Object(), "Panel", {0, 0}, {400, 200});
        auto& column = MakeRect(canvas.Object(), "Column", {0.5f, 1}, {0.5f, 1}, {0, -100},
                                {600, 400}, {0.5f, 1});
        column.Object().AddComponent<VerticalLayoutGroup>();
        auto& row = MakeRect(column.Object(), "Row", {0, 1}, {0, 1}, {0, 0}, {600, 100});
        label = &row.Object().AddComponent<Text>();
        label->SetText("one");
        rowRect = &row;
        auto& second = MakeRect(column.Object(), "Second", {0, 1}, {0, 1}, {0, 0}, {600, 100});
        second.Object().AddComponent<Image>();
        secondRect = &second;
        pulse = &panel->Object().AddComponent<Pulse>();
        group = &panel->Object().AddComponent<CanvasGroup>();
        // Uses up the frames that building the scene asks for. Without it the tests that first
        // expect kNever would see the work of construction instead.
        Settle();
    }

    // These point at components that belong to the scene's objects; the fixture does not own them.
    Image* panel = nullptr;
    Text* label = nullptr;
    RectTransform* rowRect = nullptr;
    RectTransform* secondRect = nullptr;
    Pulse* pulse = nullptr;
    CanvasGroup* group = nullptr;
};

TEST_F(ChangeDrivenFramesTest, AnUnchangedScreenIsNeitherDrawnNorAskedFor) {
    EXPECT_EQ(eng.SecondsUntilNextFrame(), Engine::kNever);
    const int drawn = renderer.frames;
    // Read before and after instead of compared with zero, because building the scene has already
    // arranged the column.
    const auto arranged = LayoutGroup::ArrangeCount();
    const auto passes = ui.LayoutPasses();
    for (int i = 0; i < 5; ++i) Step();  // frames run anyway (a test's or a tool's own)
    EXPECT_EQ(renderer.frames, drawn) << "the same screen is not drawn again";
    EXPECT_EQ(LayoutGroup::ArrangeCount(), arranged) << "no group arranges without a change";
    EXPECT_EQ(ui.LayoutPasses(), passes) << "an unchanged frame walks no layout";
    EXPECT_EQ(panel->LastShownFrame(), eng.FrameCount())
        << "what stays on screen still counts as shown in each frame";
    EXPECT_EQ(eng.SecondsUntilNextFrame(), Engine::kNever);
    EXPECT_FALSE(renderer.draws.empty()) << "the last frame shown stays what was drawn";
}

// ChangeCase takes ChangeKinds in its function signatures, and ChangeKinds derives from a template
// over ChangeCase, so one of them has to be declared ahead.
class ChangeKinds;

struct ChangeCase {
    const char* name;
    // Makes the change happen (now or later) through one of the loop's sources.
    std::function<void(ChangeKinds&)> start;
    // The wait the engine then reports (0: the next frame).
    double wait;
    // True once the change is on screen.
    std::function<bool(ChangeKinds&)> shown;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// Opens the fixture's protected members through public accessors, because the lambdas in the case
// table are not members of the fixture and could not reach them otherwise.
class ChangeKinds : public ChangeDrivenFramesTest,
                    public ::testing::WithParamInterface<ChangeCase> {
  public:
    RecordingRenderer& Renderer() { return renderer; }
    Image& Panel() { return *panel; }
    Text& Label() { return *label; }
    RectTransform& Row() { return *rowRect; }
    Pulse& PulseOf() { return *pulse; }
    CanvasGroup& Group() { return *group; }
    // Carries the panel's drawn left edge from a case's `start` to its `shown`, which needs the
    // old position to compare with.
    float panelX = 0;
    Engine& Eng() { return eng; }
    Input& InputOf() { return In(); }
};

bool HasText(RecordingRenderer& r, const std::string& text) {
    for (const auto& t : r.Texts())
        if (t.text == text) return true;
    return false;
}

bool PanelColour(RecordingRenderer& r, Color c) {
    // Accepts any image of exactly this colour, not just the panel. That is enough for kRed, which
    // no image in the scene has at the start.
    for (const auto& i : r.Images())
        if (i.color == c) return true;
    return false;
}

bool ImageOfWidth(RecordingRenderer& r, float w) {
    for (const auto& i : r.Images())
        if (i.dest.w == w) return true;
    return false;
}

// The left edge of the panel (400 wide) as drawn.
float PanelX(RecordingRenderer& r) {
    for (const auto& i : r.Images())
        if (i.dest.w == 400) return i.dest.x;
    return -1;
}

// The widest image drawn: the stretched background.
float BackgroundWidth(RecordingRenderer& r) {
    float widest = 0;
    for (const auto& i : r.Images()) widest = std::max(widest, i.dest.w);
    return widest;
}

// The second row's top edge as drawn (below the first row).
float SecondRowTop(RecordingRenderer& r) {
    // Told apart by width and colour: the first row is 600 wide too but holds a Text, so it is not
    // among the images, and the background is not white. The result is -1 when the row was not
    // drawn.
    for (const auto& i : r.Images())
        if (i.dest.w == 600 && i.color == Color::White()) return i.dest.y;
    return -1;
}

// Runs one table entry: the loop must be idle, `start` must make it report the expected wait
// before any frame has run, and turns of the loop must then bring the change on screen. The limit
// of 40 turns makes a change that never shows fail instead of looping forever.
TEST_P(ChangeKinds, IsAskedForAndDrawn) {
    const ChangeCase& c = GetParam();
    ASSERT_EQ(Eng().SecondsUntilNextFrame(), Engine::kNever);
    const int drawn = Renderer().frames;
    c.start(*this);
    EXPECT_NEAR(Eng().SecondsUntilNextFrame(), c.wait, 1e-9) << c.name;
    int turns = 0;
    while (!c.shown(*this) && turns < 40 && LoopTurn()) ++turns;
    EXPECT_TRUE(c.shown(*this)) << c.name << ": not drawn after " << turns << " turns";
    // Guards against a `shown` check that was already true before the change: a new frame must
    // have been drawn as well.
    EXPECT_GT(Renderer().frames, drawn) << c.name;
    // Once the change has settled the loop sleeps again.
    PulseOf().running = false;
    // The pulse has to be stopped first, since it would ask for frames without end and the loop
    // could not come to rest.
    Settle();
    EXPECT_EQ(Eng().SecondsUntilNextFrame(), Engine::kNever) << c.name;
}

const Color kRed{1, 0, 0, 1};

INSTANTIATE_TEST_SUITE_P(
    EveryKind, ChangeKinds,
    ::testing::Values(
        ChangeCase{"input",
                   [](ChangeKinds& t) {
                       // Sent before the colour change, so the entry covers a press and release
                       // together with the visible effect a handler would have.
                       t.InputOf().PointerDown({10, 10});
                       t.InputOf().PointerUp({10, 10});
                       t.Label().SetColor(kRed);  // what a handler would do, seen on drawing
                   },
                   0,
                   [](ChangeKinds& t) {
                       const auto texts = t.Renderer().Texts();
                       return !texts.empty() && texts[0].color == kRed;
                   }},
        ChangeCase{
            "delayed call",
            [](ChangeKinds& t) { t.Eng().Invoke([&t] { t.Label().SetText("later"); }, 0.5); },
            0,  // made this frame: looked at in the next, then at its due time
            [](ChangeKinds& t) { return HasText(t.Renderer(), "later"); }},
        ChangeCase{"routine after a game-time wait",
                   [](ChangeKinds& t) {
                       // The lambda captures nothing and gets the fixture as a parameter. A
                       // coroutine keeps its parameters in its own frame, while captures live in
                       // the lambda object, which is gone at the end of this statement, long
                       // before the delay is over.
                       [](ChangeKinds& self) -> Task<void> {
                           co_await Delay(0.2);
                           self.Panel().SetColor(kRed);
                       }(t)
                                                    .Forget();
                   },
                   0.2, [](ChangeKinds& t) { return PanelColour(t.Renderer(), kRed); }},
        ChangeCase{"routine after a real-time wait",
                   [](ChangeKinds& t) {
                       [](ChangeKinds& self) -> Task<void> {
                           co_await RealDelay(2.0);
                           self.Label().SetText("real");
                       }(t)
                                                    .Forget();
                   },
                   2.0, [](ChangeKinds& t) { return HasText(t.Renderer(), "real"); }},
        ChangeCase{"posted from another thread",
                   [](ChangeKinds& t) {
                       // Joined at once, so the post has surely been made when the test reads the
                       // wait. The label changes later, when the loop runs the posted call.
                       std::thread([&t] {
                           t.Eng().Dispatcher().Post([&t] { t.Label().SetText("posted"); });
                       }).join();
                   },
                   0, [](ChangeKinds& t) { return HasText(t.Renderer(), "posted"); }},
        ChangeCase{"tween", [](ChangeKinds& t) { TweenColor(t.Panel(), kRed, 0.5); }, 0,
                   [](ChangeKinds& t) { return PanelColour(t.Renderer(), kRed); }},
        ChangeCase{"text of a row", [](ChangeKinds& t) { t.Label().SetText("two"); }, 0,
                   [](ChangeKinds& t) { return HasText(t.Renderer(), "two"); }},
        ChangeCase{"size of a row: its group arranges again",
                   [](ChangeKinds& t) {
                       // The first row grows from 100 to 150, so the row below it must move from
                       // 200 down to 250 although nothing touched that row itself.
                       t.Row().SetSizeDelta({600, 150});
                   },
                   0,
                   [](ChangeKinds& t) {
                       return SecondRowTop(t.Renderer()) == 100 + 150.0f;  // was 100 + 100
                   }},
        ChangeCase{"a row added",
                   [](ChangeKinds& t) {
                       auto& o = t.Eng().GetScene().CreateObject(
                           "Third", t.Eng().GetScene().Find("Canvas/Column"));
                       o.AddComponent<RectTransform>().SetSizeDelta({600, 100});
                       o.AddComponent<Text>().SetText("third");
                   },
                   0, [](ChangeKinds& t) { return HasText(t.Renderer(), "third"); }},
        ChangeCase{"a row deactivated", [](ChangeKinds& t) { t.Label().Object().SetActive(false); },
                   0, [](ChangeKinds& t) { return SecondRowTop(t.Renderer()) == 100; }},
        ChangeCase{"a per-frame component at work",
                   [](ChangeKinds& t) { t.PulseOf().running = true; }, 0,
                   [](ChangeKinds& t) {
                       // The fill amount is 1 until Pulse first runs and sets 0.25, so any other
                       // value means that a frame of its work was drawn.
                       for (const auto& i : t.Renderer().Images())
                           if (i.fillAmount != 1.0f) return true;
                       return false;
                   }},
        ChangeCase{"a move alone (no layout mark)",
                   [](ChangeKinds& t) {
                       // Must be read before the move, from the frame drawn last. At scale 1 the
                       // 50 units added below are 50 pixels.
                       t.panelX = PanelX(t.Renderer());
                       RectTransform& rt = *t.Panel().GetRectTransform();
                       rt.SetAnchoredPosition(rt.AnchoredPosition() + glm::vec2(50, 0));
                   },
                   0, [](ChangeKinds& t) { return PanelX(t.Renderer()) == t.panelX + 50; }},
        ChangeCase{"a scale",
                   [](ChangeKinds& t) {
                       t.Panel().Object().SetLocalScale({2, 2, 1});
                   },
                   0, [](ChangeKinds& t) { return ImageOfWidth(t.Renderer(), 800); }},
        ChangeCase{"a tint", [](ChangeKinds& t) { t.Panel().SetTint(kRed); }, 0,
                   [](ChangeKinds& t) { return PanelColour(t.Renderer(), kRed); }},
        ChangeCase{"a canvas group's alpha", [](ChangeKinds& t) { t.Group().SetAlpha(0.5f); }, 0,
                   [](ChangeKinds& t) {
                       // The group's alpha is multiplied into what lies under it: the panel's 1 *
                       // 0.5 is drawn as 0.5. The width of 400 picks the panel out.
                       for (const auto& i : t.Renderer().Images())
                           if (i.dest.w == 400 && i.color.a == 0.5f) return true;
                       return false;
                   }},
        ChangeCase{"the screen's size",
                   [](ChangeKinds& t) {
                       // Changes what the renderer reports and tells the UI nothing, so the engine
                       // has to notice the new size by itself when it is asked for its wait.
                       t.Renderer().size = {800, 600};
                   },
                   0, [](ChangeKinds& t) { return BackgroundWidth(t.Renderer()) == 800; }},
        ChangeCase{"lost pixels (window exposed)",
                   [](ChangeKinds&) { UiSystem::Current().Redraw(); }, 0,
                   [](ChangeKinds& t) { return t.Renderer().frames > 1; }}),
    [](const auto& info) {
        // GoogleTest allows letters, digits and underscores in a test name, so "a row added"
        // becomes a_row_added. Case names must still differ after this replacement.
        std::string name = info.param.name;
        // The cast below matters because isalnum is undefined for negative values, which a plain
        // char can hold.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The loop sleeps right up to a game-time wait's deadline, however long, and the frame after
// the sleep moves game time by all of it: the wait ends in that frame.
TEST_F(ChangeDrivenFramesTest, AGameTimeWaitEndsWithinOneWakeAfterItsDeadline) {
    // `seconds` is game time and `scale` is game seconds per real second, so 4 s at scale 0.5 take
    // 8 real seconds.
    struct Case {
        double seconds;
        double scale;
    };
    for (const Case c : {Case{0.5, 1}, Case{2, 1}, Case{30, 1}, Case{4, 0.5}}) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s at scale " << c.scale);
        eng.SetTimeScale(c.scale);
        bool done = false;
        // `flag` refers to the `done` of this loop pass, so the routine has to end before the pass
        // does.
        [](bool& flag, double s) -> Task<void> {
            co_await Delay(s);
            flag = true;
        }(done, c.seconds)
                                        .Forget();
        const double start = eng.SinceStart();
        Step();  // the frame that first sees the wait
        // The first frame has already used kFrame * scale of the game time; dividing the rest by
        // the scale turns it into real seconds. For 4 s at scale 0.5 that is 8 - kFrame.
        EXPECT_NEAR(eng.SecondsUntilNextFrame(), (c.seconds - kFrame * c.scale) / c.scale, 1e-6)
            << "no wake before the deadline";
        int wakes = 0;
        while (!done && wakes < 10 && LoopTurn()) ++wakes;
        EXPECT_TRUE(done);
        EXPECT_EQ(wakes, 1);
        EXPECT_NEAR(eng.SinceStart() - start, c.seconds, 1e-6) << "game time kept pace";
        Settle();
    }
}

// A stall (a frame that had work, then a long gap) still moves game time by one clamped frame.
TEST_F(ChangeDrivenFramesTest, AStallAfterABusyFrameIsStillClamped) {
    pulse->running = true;
    Step();
    ASSERT_EQ(eng.SecondsUntilNextFrame(), 0);
    const double before = eng.SinceStart();
    // Five seconds pass although the engine had asked for the next frame at once, so the gap
    // counts as a stall and is cut to 1/3 s. A sleep that the engine asked for is counted in full,
    // as the test above shows.
    Step(5.0);
    EXPECT_NEAR(eng.SinceStart() - before, 1.0 / 3.0, 1e-9);
    EXPECT_NEAR(eng.DeltaTime(), 1.0 / 3.0, 1e-9);
    pulse->running = false;
}

// Time that passes by a frame's length each frame and by its length in each sleep, so the
// wake-ups of a long idle stretch are counted exactly, however fast the machine is.
class SleepCountingClock : public Clock {
  public:
    double Now() const override { return now_; }
    // A negative wait is taken as zero, so this clock cannot run backwards.
    void SleepFor(double seconds) override { now_ += std::max(0.0, seconds); }
    // Gives a frame a cost. Without it, frames that follow each other with no sleep would take no
    // time and the run would come no nearer to its time limit.
    void BeginFrame() override { now_ += kFrame; }
    double now_ = 0;
};

struct IdleRun {
    int wakes = 0;
    std::int64_t frames = 0;
};

// Runs the app's loop over `seconds` of idle time after `settle` frames; every sleep the loop
// takes is one wake-up at its end.
IdleRun RunIdle(Engine& engine, SleepCountingClock& clock, double seconds) {
    IdleRun run;
    engine.SetTargetFrameRate(0);
    // Replaces the real sleep: it counts the wake-up and moves the clock on by the whole wait. It
    // refers to the local `run`, so the engine must not idle again after this function has
    // returned.
    engine.SetIdleWait(
        [&](double s) {
            ++run.wakes;
            clock.SleepFor(s);
            return false;
        },
        nullptr);
    const std::int64_t before = engine.FrameCount();
    engine.Run(0, seconds);
    run.frames = engine.FrameCount() - before;
    return run;
}

TEST(IdleLoop, AnUnchangedScreenWithTimersWakesOnlyForTheirDues) {
    struct Case {
        const char* name;
        std::vector<double> timers;  // game-time waits, in seconds, each repeating
        int maxWakes;                // over 20 s
    };
    // The bounds leave some slack. A 5 s timer is due at 5, 10, 15 and perhaps 20, which is 4
    // wakes of the 5 allowed; timers of 3 s and 7 s come due 6 + 2 = 8 times in 20 s, with 10
    // allowed.
    const Case cases[] = {
        {"nothing due", {}, 1},
        {"a wait beyond the stretch", {30}, 1},
        {"a timer every 5 s", {5}, 5},
        {"timers every 3 s and 7 s", {3, 7}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SleepCountingClock clock;
        Engine engine(clock);
        RecordingRenderer renderer;
        UiSystem ui(engine, &renderer);
        int ticks = 0;
        for (double every : c.timers) {
            [](double s, int& count) -> Task<void> {
                while (true) {
                    co_await Delay(s);
                    ++count;
                }
            }(every, ticks)
                                            .Forget();
        }
        // The first frame and the one after it settle the screen (in the run's first wake).
        const IdleRun run = RunIdle(engine, clock, 20.0);
        EXPECT_LE(run.wakes, c.maxWakes);
        EXPECT_LE(run.wakes, 2 * 20) << "at most two wake-ups a second";
        EXPECT_LE(run.frames, run.wakes + 2) << "a frame only after a wake";
        int expected = 0;
        // Each frame takes a little time too: the last due near the end may fall after it.
        for (double every : c.timers) expected += static_cast<int>(19.5 / every);
        EXPECT_GE(ticks, expected) << "every timer kept its pace";
        EXPECT_LE(ticks, expected + static_cast<int>(c.timers.size()));
        // The timer routines loop forever and refer to `ticks`, so the engine is shut down while
        // that variable still exists.
        engine.Shutdown();
    }
}

TEST_F(ChangeDrivenFramesTest, GameTimeStandingStillAsksForNoFrameForItsWaits) {
    eng.Invoke([] {}, 0.5);
    // A fresh delayed call asks for the next frame; after this step it waits for its due time, so
    // the pause is tested on a wait that is under way.
    Step();
    eng.SetTimeScale(0);
    TweenColor(*panel, kRed, 0.5);
    EXPECT_EQ(eng.SecondsUntilNextFrame(), Engine::kNever)
        << "delayed calls and scaled tweens wait for the scale to come back";
    eng.SetTimeScale(1);
    // Zero and not the rest of the 0.5 s, because the tween wants the very next frame as soon as
    // game time moves again.
    EXPECT_EQ(eng.SecondsUntilNextFrame(), 0);
}

TEST_F(ChangeDrivenFramesTest, ARunningTweenGetsEveryFrameDrawn) {
    TweenColor(*panel, kRed, 0.5);
    int frames = 0;
    int drawnBefore = renderer.frames;
    // 29 steps stay inside the tween's 0.5 s, so the wait has to be 0 before each of them.
    for (int i = 0; i < 29; ++i) {
        ASSERT_EQ(eng.SecondsUntilNextFrame(), 0) << "frame " << i;
        Step();
        ++frames;
    }
    EXPECT_EQ(renderer.frames - drawnBefore, frames) << "every frame of the tween is drawn";
}

TEST_F(ChangeDrivenFramesTest, AHeldKeyKeepsFramesComingForAxes) {
    In().KeyDown(Key::Right);
    Step();
    // No further key event arrives while the key stays down, yet the engine must go on asking for
    // frames until it is released.
    EXPECT_EQ(eng.SecondsUntilNextFrame(), 0);
    In().KeyUp(Key::Right);
    Settle();
    EXPECT_EQ(eng.SecondsUntilNextFrame(), Engine::kNever);
}

TEST_F(ChangeDrivenFramesTest, TheLoopSleepsUntilAPostFromAnotherThreadWakesIt) {
    MonotonicClock real;
    Engine engine(real);
    bool ran = false;
    std::thread poster([&] {
        // Gives the loop time to run its first frames and fall asleep, so that the post has to
        // wake it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        engine.Dispatcher().Post([&] {
            ran = true;
            engine.Quit();
        });
    });
    const double start = real.Now();
    engine.Run(0, 5.0);
    // Needed before `poster` goes out of scope, as destroying a thread that is still joinable ends
    // the program.
    poster.join();
    EXPECT_TRUE(ran);
    EXPECT_LT(real.Now() - start, 2.0) << "woken by the post, not by the time limit";
    EXPECT_LE(engine.FrameCount(), 4) << "idle between the first frame and the post";
    EXPECT_GE(engine.IdleWaits(), 1);
}

// A worker's end (an ad that loaded, a copy that finished) reaches the routine waiting on it
// through the dispatcher: meanwhile the wait asks for no frame; the post wakes the loop and
// what the routine changes is drawn.
Task<void> ShowWhenSet(const std::atomic<bool>& set, Text& label) {
    auto woken = WaitUntilWoken([&set] { return set.load(); });
    co_await woken;
    label.SetText("loaded");
}

TEST_F(ChangeDrivenFramesTest, AWaitForAWorkerAsksForNoFrameUntilItsPostIsDrawn) {
    std::atomic<bool> set{false};
    auto task = ShowWhenSet(set, *label);
    Settle();
    EXPECT_EQ(eng.SecondsUntilNextFrame(), Engine::kNever) << "the wait polls no frames";
    const int drawn = renderer.frames;
    std::thread worker([&] {
        // The flag is set before the post: the post is what makes the loop look at the condition
        // again, and in the other order it could look too early and go back to sleep.
        set = true;
        eng.Dispatcher().Post([] {});
    });
    worker.join();
    EXPECT_EQ(eng.SecondsUntilNextFrame(), 0.0) << "the post asks for the next frame";
    EXPECT_LE(Settle(), 3);
    EXPECT_TRUE(task.IsDone());
    EXPECT_GT(renderer.frames, drawn);
    EXPECT_TRUE(HasText(renderer, "loaded"));
    EXPECT_EQ(eng.SecondsUntilNextFrame(), Engine::kNever);
}

TEST_F(ChangeDrivenFramesTest, APostEndsTheFrameRateWaitAtOnce) {
    MonotonicClock real;
    Engine engine(real);
    engine.SetTargetFrameRate(1);  // a second between frames unless something is posted
    std::thread poster;
    engine.AddSystem(Phase::Events, [&] {
        // The system runs in every frame but may start one thread only; assigning to a thread that
        // is still joinable would end the program.
        if (poster.joinable()) return;
        poster = std::thread([&engine] {
            // Well into the wait after the first frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            engine.Dispatcher().Post([&engine] { engine.Quit(); });
        });
    });
    const double start = real.Now();
    engine.Run(0, 5.0);
    poster.join();
    EXPECT_TRUE(engine.QuitRequested());
    // The post comes about 0.1 s after the first frame, and waiting out the frame rate would take
    // a full second, so 0.5 lies clearly between the two outcomes.
    EXPECT_LT(real.Now() - start, 0.5) << "the post was seen before the frame's second ran out";
}

class CoverSpy : public RecordingRenderer {
  public:
    // Keeps the last value it was told, so after a Step() that drew, `covered` describes that
    // frame.
    void SetNextFrameCovered(bool c) override { covered = c; }
    bool covered = false;
};

TEST_F(ChangeDrivenFramesTest, AFrameUnderAnOpaquePageBackgroundIsNotCleared) {
    CoverSpy spy;
    ui.SetRenderer(&spy);
    auto& background = *eng.GetScene().Find("Canvas/Background")->GetComponent<Image>();
    Step();
    EXPECT_TRUE(spy.covered) << "an opaque rectangle over the whole screen comes first";
    background.SetColor({0.1f, 0.1f, 0.1f, 0.5f});
    Step();
    EXPECT_FALSE(spy.covered) << "a see-through background needs the clear";
    background.SetColor({0.1f, 0.1f, 0.1f, 1});
    // The colour is opaque again, so the 10 units missing in width are the one reason left for a
    // clear.
    background.GetRectTransform()->SetSizeDelta({-10, 0});
    Step();
    EXPECT_FALSE(spy.covered) << "one that leaves a strip uncovered too";
    // `spy` is a local and dies before the fixture's UI does, so the UI must not be left pointing
    // at it.
    ui.SetRenderer(&renderer);
}

}  // namespace
}  // namespace engine::testing
