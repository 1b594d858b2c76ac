/*
 * Checks coroutine tasks, timed waits, cancellation and the dispatcher against an engine whose
 * time moves only when a test steps it. A task runs inside the call that creates it until its
 * first real suspension, and later frames resume it, so tests look at state right after the call
 * and again after each Step. Errors travel to an awaiting task, or to the unhandled-error path if
 * the task was forgotten. Scaled and real time are kept apart, and work from other threads reaches
 * the main thread through a frame.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/engine.h"
#include "engine/log.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class TaskTest : public engine::testing::EngineTest {
  protected:
    TaskTest() { frameTime = 0.1; }
    ScopedLogSink log;
};

// Has no suspension point, so the result is ready when the call returns and awaiting it costs no
// frame.
Task<int> Immediate(int v) {
    co_return v;
}

// Suspends once per loop pass, so it needs exactly that many frames; with zero or less it finishes
// at once.
Task<int> AfterFrames(int frames, int v) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    co_return v;
}

TEST_F(TaskTest, StartsEagerlyAndRunsToFirstSuspension) {
    std::vector<std::string> trace;
    // The lambda is kept in a named variable because a coroutine reads its captures through the
    // closure object, which must outlive each suspension. The other lambdas with captures follow
    // the same pattern.
    auto body = [&]() -> Task<void> {
        trace.push_back("start");
        co_await NextFrame();
        trace.push_back("resumed");
    };
    auto t = body();
    EXPECT_EQ(trace, std::vector<std::string>{"start"});
    EXPECT_FALSE(t.IsDone());
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "resumed"}));
    EXPECT_TRUE(t.IsDone());
}

TEST_F(TaskTest, AwaitingCarriesValuesAndErrors) {
    auto outer = [&]() -> Task<int> {
        int a = co_await Immediate(2);
        // The first await returns 2 without a frame and this one takes two frames, so the task is
        // unfinished after one step and yields 2 + 40 = 42 after the second.
        int b = co_await AfterFrames(2, 40);
        co_return a + b;
    };
    auto t = outer();
    Step();
    EXPECT_FALSE(t.IsDone());
    Step();
    ASSERT_TRUE(t.IsDone());
    EXPECT_EQ(t.Result(), 42);

    auto failing = []() -> Task<int> {
        co_await NextFrame();
        throw ArgumentError("bad");
    };
    auto catcher = [&]() -> Task<std::string> {
        try {
            // The error is stored in the inner task and thrown again at this await, where an
            // ordinary catch handles it. Because someone awaited it, nothing reaches the log.
            co_await failing();
        } catch (const ArgumentError& e) {
            co_return std::string("caught ") + e.what();
        }
        co_return "none";
    };
    auto c = catcher();
    Step();
    ASSERT_TRUE(c.IsDone());
    EXPECT_EQ(c.Result(), "caught bad");
    EXPECT_TRUE(log->Messages(LogLevel::Exception).empty()) << "an awaited error is not unhandled";
}

TEST_F(TaskTest, FaultedOnlyOnceFinishedWithAnError) {
    auto failing = []() -> Task<int> {
        co_await NextFrame();
        throw ArgumentError("bad");
    };
    auto f = failing();
    // The flag is false while running, so it tells nothing about the outcome until IsDone is true.
    EXPECT_FALSE(f.IsFaulted()) << "still running";
    Step();
    ASSERT_TRUE(f.IsDone());
    EXPECT_TRUE(f.IsFaulted());
    // Result rethrows the stored error, so the caller need not test IsFaulted first to notice a
    // failure.
    EXPECT_THROW(f.Result(), ArgumentError);

    auto done = CompletedTask();
    EXPECT_TRUE(done.IsDone()) << "a completed task needs no frame";
    EXPECT_FALSE(done.IsFaulted());
    EXPECT_NO_THROW(done.Result());
    auto value = FromResult(7);
    EXPECT_FALSE(value.IsFaulted());
    EXPECT_EQ(value.Result(), 7);
}

TEST_F(TaskTest, ForgottenErrorIsLoggedAtExceptionLevel) {
    auto failing = []() -> Task<void> {
        co_await NextFrame();
        throw NullReferenceError("nobody awaited me");
    };
    // Forget gives up the handle. Nobody can await the error afterwards, so it is logged when the
    // task ends.
    failing().Forget();
    Step();
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "NullReferenceError: nobody awaited me"));
    // A synchronous failure of a dropped task is reported too.
    auto sync = []() -> Task<void> {
        throw ArgumentError("at once");
        // Never reached, but its presence makes the lambda a coroutine. Without it the exception
        // would leave the call to sync() directly and Forget would not run.
        co_return;
    };
    sync().Forget();
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "ArgumentError: at once"));
}

TEST_F(TaskTest, CustomHandlerReceivesEscapingErrors) {
    std::vector<std::string> seen;
    // Replaces the default reporting with a function that holds a reference to the local vector.
    SetUnhandledErrorHandler([&](std::exception_ptr e) { seen.push_back(DescribeError(e)); });
    auto failing = []() -> Task<void> {
        co_await NextFrame();
        throw IoError("disk");
    };
    failing().Forget();
    Step();
    // The handler is removed before seen goes out of scope; a later report would otherwise write
    // to a destroyed vector.
    SetUnhandledErrorHandler(nullptr);
    EXPECT_EQ(seen, std::vector<std::string>{"IoError: disk"});
}

TEST_F(TaskTest, GameDelayFreezesAtTimeScaleZeroButRealDelayRuns) {
    bool game = false, real = false;
    auto g = [&]() -> Task<void> {
        co_await Delay(1.0);
        game = true;
    };
    auto r = [&]() -> Task<void> {
        co_await RealDelay(1.0);
        real = true;
    };
    eng.SetTimeScale(0);
    auto t1 = g();
    auto t2 = r();
    // Twelve steps make 1.2 s of real time, enough for the real delay, while at scale zero the
    // game delay has not advanced at all.
    for (int i = 0; i < 12; ++i) Step(0.1);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    eng.SetTimeScale(1);
    // Game time reaches about 0.9 s, still short of one second. The last step of 0.11 brings it to
    // 1.01 s, which leaves room for rounding in the sums.
    for (int i = 0; i < 9; ++i) Step(0.1);
    EXPECT_FALSE(game);
    Step(0.11);
    EXPECT_TRUE(game);
}

TEST_F(TaskTest, DelayedCallsUseScaledTime) {
    int calls = 0;
    eng.Invoke([&] { ++calls; }, 0.5);
    eng.SetTimeScale(0);
    for (int i = 0; i < 10; ++i) Step(0.1);
    EXPECT_EQ(calls, 0);
    eng.SetTimeScale(1);
    // The frozen second counted for nothing. Six steps of 0.1 pass the 0.5 s delay, and the count
    // of one shows that the call does not repeat.
    for (int i = 0; i < 6; ++i) Step(0.1);
    EXPECT_EQ(calls, 1);
    auto id = eng.Invoke([&] { ++calls; }, 0.1);
    eng.CancelInvoke(id);
    // Long enough for the 0.1 s call to fire had it not been cancelled.
    Step(0.5);
    EXPECT_EQ(calls, 1);
}

TEST_F(TaskTest, RealDeltaIsClampedAndScaled) {
    eng.SetTimeScale(0.5);
    // The 2 s frame is clamped to 1/3 s, and half speed makes that 1/6 s of game time.
    // RealSinceStart keeps the full 2 s, so a long stall does not throw game logic forward but is
    // still measured.
    Step(2.0);
    EXPECT_NEAR(eng.UnscaledDeltaTime(), 1.0 / 3.0, 1e-9);
    EXPECT_NEAR(eng.DeltaTime(), 1.0 / 6.0, 1e-9);
    EXPECT_NEAR(eng.SinceStart(), 1.0 / 6.0, 1e-9);
    EXPECT_NEAR(eng.RealSinceStart(), 2.0, 1e-9);
}

TEST_F(TaskTest, CancelledWaitEndsAtOnce) {
    CancellationSource cts;
    std::string outcome;
    auto body = [&]() -> Task<void> {
        try {
            co_await RealDelay(100.0, cts.Token());
            outcome = "finished";
        } catch (const OperationCanceled&) {
            outcome = "cancelled";
        }
    };
    auto t = body();
    Step();
    EXPECT_EQ(outcome, "");
    // Cancel called on the main thread resumes the waiting body inside the call, so the outcome is
    // set before the next line. The scheduler must hold no leftover entry for the abandoned wait.
    cts.Cancel();
    EXPECT_EQ(outcome, "cancelled") << "no frame needed";
    EXPECT_EQ(eng.GetScheduler().PendingCount(), 0u);
    // Already cancelled: the wait does not suspend.
    outcome.clear();
    // The same token is still cancelled, so the await throws straight away and the body ends
    // within this call.
    auto t2 = body();
    EXPECT_EQ(outcome, "cancelled");
}

TEST_F(TaskTest, CancellationFromAnotherThreadResumesOnMainThread) {
    CancellationSource cts;
    std::thread::id resumedOn;
    auto body = [&]() -> Task<void> {
        try {
            co_await Delay(100.0, cts.Token());
        } catch (const OperationCanceled&) {
            resumedOn = std::this_thread::get_id();
        }
    };
    auto t = body();
    // Joining makes sure the cancel has happened before the checks. It must not run the coroutine
    // on the foreign thread: the task stays unfinished until the main thread steps.
    std::thread([&] { cts.Cancel(); }).join();
    EXPECT_FALSE(t.IsDone());
    Step();
    EXPECT_TRUE(t.IsDone());
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(TaskTest, WaitUntilCompletesWhenConditionHolds) {
    int value = 0;
    bool done = false;
    auto body = [&]() -> Task<void> {
        co_await WaitUntil([&] { return value >= 3; });
        done = true;
    };
    auto t = body();
    for (int i = 0; i < 3; ++i) {
        Step();
        EXPECT_FALSE(done);
        // Raised after each step, so the third step still sees 2 and the fourth is the first to
        // see 3. The condition is looked at during frames, not when the value changes.
        ++value;
    }
    Step();
    EXPECT_TRUE(done);
    bool immediate = false;
    auto now = [&]() -> Task<void> {
        // A condition that already holds does not suspend, so the flag is set before now()
        // returns.
        co_await WaitUntil([] { return true; });
        immediate = true;
    };
    auto t2 = now();
    EXPECT_TRUE(immediate);
}

TEST_F(TaskTest, NextFrameCreatedDuringResumptionWaitsAFrame) {
    int count = 0;
    auto body = [&]() -> Task<void> {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            ++count;
        }
    };
    auto t = body();
    Step();
    // If a wait created during resumption were served in the same pass, the loop would run through
    // and the count would be 3 after a single step.
    EXPECT_EQ(count, 1);
    Step();
    EXPECT_EQ(count, 2);
}

TEST_F(TaskTest, ShutdownCancelsPendingWaitsWithoutReports) {
    bool cleaned = false;
    auto body = [&]() -> Task<void> {
        // Its destructor runs when the coroutine's locals are destroyed, so the flag shows that
        // shutdown releases a suspended body and does not merely drop its timer.
        struct Cleanup {
            bool* flag;
            ~Cleanup() { *flag = true; }
        } c{&cleaned};
        co_await Delay(1000.0);
    };
    body().Forget();
    eng.Shutdown();
    EXPECT_TRUE(cleaned);
    EXPECT_TRUE(log->Messages(LogLevel::Exception).empty());
}

// A page-like component whose routine outlives it.
struct Page : Component {
    // A Ref and not a plain pointer, because Run looks at it after a suspension during which the
    // object may have been destroyed.
    Ref<SceneObject> label;
    // Not owned; the vector must outlive the routine, which writes to it after the delay.
    std::vector<std::string>* trace = nullptr;
    Task<void> Run() {
        co_await Delay(1.0);
        // The page is gone; its own memory is still valid and guarded steps do nothing.
        if (label) {
            label->SetName("touched");
            trace->push_back("touched");
        } else {
            trace->push_back("guarded");
        }
        // Reads the page's own state after its destruction, which relies on the routine keeping
        // that memory alive.
        if (!IsAlive()) trace->push_back("page gone");
    }
};

TEST_F(TaskTest, DestroyedPageRoutineResumesSafely) {
    std::vector<std::string> trace;
    auto& obj = eng.GetScene().CreateObject("page");
    auto& labelObj = eng.GetScene().CreateObject("label", &obj);
    auto& page = obj.AddComponent<Page>();
    page.label = Ref<SceneObject>(labelObj);
    page.trace = &trace;
    // Runs up to the delay and suspends, so the routine is already waiting when its object is
    // destroyed below.
    page.Run().Forget();
    eng.GetScene().Destroy(obj);
    Step(0.1);  // destruction happens; the routine keeps the page's memory
    EXPECT_EQ(eng.GetScene().Find("page"), nullptr);
    // With the step above this makes 1.3 s, past the one second delay. The label was a child of
    // the page's object and went with it, hence "guarded" before "page gone".
    for (int i = 0; i < 12; ++i) Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"guarded", "page gone"}));
}

TEST(DispatcherTest, ActionsFromManyThreadsRunOnMainInPostingOrder) {
    ManualClock clock;
    Engine eng(clock);
    constexpr int kThreads = 8, kPerThread = 500;
    // One list per posting thread, filled by the actions themselves. They all run on the main
    // thread, so the lists need no lock; the counter is atomic because it would be raised from
    // other threads if that broke.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    const auto mainId = std::this_thread::get_id();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs; the
        // action below copies t and i for the same reason.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                eng.Dispatcher().Post([&, t, i] {
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    seen[t].push_back(i);
                });
            }
        });
    }
    // All posting has ended before the lists are read and the frame runs, so one frame must deal
    // with the whole backlog of 4000 actions.
    for (auto& th : threads) th.join();
    for (auto& s : seen) EXPECT_TRUE(s.empty()) << "nothing runs before the next frame";
    clock.Advance(0.016);
    eng.RunFrame();
    EXPECT_EQ(offMain.load(), 0);
    // Order is checked within each thread's list. The threads race to post, so no order between
    // them is expected.
    for (auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<std::size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(s[i], i);
    }
}

TEST(DispatcherTest, ActionPostedByAnActionRunsNextFrame) {
    ManualClock clock;
    Engine eng(clock);
    int stage = 0;
    eng.Dispatcher().Post([&] {
        stage = 1;
        // Posted while the queue is being worked off, so it must wait for the next frame. An
        // action that keeps posting itself therefore cannot hold up a frame forever.
        eng.Dispatcher().Post([&] { stage = 2; });
    });
    eng.RunFrame();
    EXPECT_EQ(stage, 1);
    eng.RunFrame();
    EXPECT_EQ(stage, 2);
}

}  // namespace
