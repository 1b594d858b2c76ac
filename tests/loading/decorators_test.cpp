/*
 * Tests two wrappers around a file loader: one raises events around a load, the other repeats a
 * failed load after growing waits. Both wrap a loader that answers from a script, while the tests
 * step the engine frame by frame to move its coroutines and the waits along. The loader notes the
 * real time of each call, so a wait is measured as the gap between two calls. The wrapped loader
 * has to outlive its wrappers, which hold on to it and to its progress event.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/log.h"
#include "loading/file_loader_restart_on_error.h"
#include "loading/file_loader_with_events.h"
#include "support/engine_fixture.h"

namespace app {
namespace {

// A file loader that answers each Load from a script: a result after a number of frames,
// or a raised failure. Records when each Load was called (real engine time).
class ScriptedLoader : public IFileLoader {
  public:
    // The default step succeeds without waiting a frame. When `failure` is set it is raised after
    // the frames, and `result` is not used.
    struct Step {
        LoadResult result = LoadResult::Success;
        int frames = 0;
        std::exception_ptr failure;
    };

    std::deque<Step> script;
    std::vector<double> loadTimes;
    std::vector<bool> tokensCancelled;
    // Raised by the tests themselves; a scripted load reports no progress of its own.
    LoaderEvent<float> progress;
    bool busy = false;
    bool overwrite = false;
    bool loaded = false;

    HandlerId AddOnProgressUpdate(ProgressHandler handler) override {
        return progress.Subscribe(std::move(handler));
    }
    void RemoveOnProgressUpdate(HandlerId id) override { progress.Unsubscribe(id); }
    bool IsLoading() const override { return busy; }
    bool IsLoaded() const override { return loaded; }
    bool IsOverwriteFile() const override { return overwrite; }
    void SetIsOverwriteFile(bool value) override { overwrite = value; }
    std::string PathToFile() const override { return "/data/scripted.bin"; }

    // Not a coroutine itself: the call is recorded and the step taken from the script right away,
    // and only the waiting is left to Run. An empty script means success at once, so tests that
    // don't care about the answer need none.
    engine::Task<LoadResult> Load(engine::CancellationToken token) override {
        loadTimes.push_back(engine::Time::RealSinceStart());
        tokensCancelled.push_back(token.IsCancellationRequested());
        Step step = script.empty() ? Step{} : script.front();
        if (!script.empty()) script.pop_front();
        return Run(this, step);
    }

  private:
    // The step is passed by value, so the coroutine keeps its own copy after Load has returned.
    // `self` is a plain pointer, so the loader must live until the task is done.
    static engine::Task<LoadResult> Run(ScriptedLoader* self, Step step) {
        self->busy = true;
        for (int i = 0; i < step.frames; ++i) co_await engine::NextFrame();
        // Cleared before the failure is raised, so the loader is idle again after either ending.
        self->busy = false;
        if (step.failure) std::rethrow_exception(step.failure);
        co_return step.result;
    }
};

class DecoratorTest : public engine::testing::EngineTest {
  protected:
    // The decorators live in the fixtures below: the engine stops before they go.
    void TearDown() override { eng.Shutdown(); }
    // Steps the engine until the task ends. The frame limit turns a task that never ends into a
    // failed assertion instead of a hang; at the default step it allows 2500 s of engine time.
    template <class T>
    bool RunUntilDone(engine::Task<T>& task, double dt = 0.25, int maxFrames = 10000) {
        for (int i = 0; i < maxFrames && !task.IsDone(); ++i) Step(dt);
        return task.IsDone();
    }
    // Gaps between successive Load calls.
    std::vector<double> Waits() const {
        // One gap fewer than there are calls. Starting at 1 also gives an empty list when nothing
        // was called, with no size to underflow.
        std::vector<double> out;
        for (std::size_t i = 1; i < inner.loadTimes.size(); ++i) {
            out.push_back(inner.loadTimes[i] - inner.loadTimes[i - 1]);
        }
        return out;
    }

    engine::ScopedLogSink log;
    // Declared in the base fixture, so it is destroyed after the wrappers held by derived fixtures
    // and test bodies.
    ScriptedLoader inner;
};

// ---- FileLoaderWithEvents ----

class WithEventsTest : public DecoratorTest {
  protected:
    // Writes all events into one list, so the tests can check their order as well as their number.
    void SetUp() override {
        events.AddOnLoadingStart([this] { trace.push_back("start"); });
        events.AddOnSuccessLoadEnd([this] { trace.push_back("success"); });
        events.AddOnLoadEnd(
            [this](LoadResult r) { trace.push_back(std::string("end ") + LoadResultName(r)); });
        events.AddOnProgressUpdate([this](float p) { progress.push_back(p); });
    }
    FileLoaderWithEvents events{inner};
    std::vector<std::string> trace;
    std::vector<float> progress;
};

// The refusal comes at once, without a frame, and the wrapped loader isn't called at all.
TEST_F(WithEventsTest, BusyLoaderGivesInProgressWithoutEvents) {
    inner.busy = true;
    auto task = events.Load({});
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), LoadResult::InProgress);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(inner.loadTimes.empty());
}

TEST_F(WithEventsTest, SuccessRaisesStartSuccessEndInOrder) {
    inner.script = {{LoadResult::Success, 2}};
    auto task = events.Load({});
    // The start event is raised inside Load, before the first frame; the two scripted frames keep
    // the end events back.
    EXPECT_EQ(trace, std::vector<std::string>{"start"});
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(task.Result(), LoadResult::Success);
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "success", "end Success"}));
}

// The end event carries the result of the load, and the success event is left out.
TEST_F(WithEventsTest, FailureRaisesStartThenEndWithItsResult) {
    inner.script = {{LoadResult::NoAccess, 1}};
    auto task = events.Load({});
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(task.Result(), LoadResult::NoAccess);
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "end NoAccess"}));
}

// A raised failure isn't a result: it is kept in the task and thrown by Result(). Neither end
// event follows, so a listener can see a start without an end.
TEST_F(WithEventsTest, RaisedFailureGoesThroughWithoutEndEvents) {
    inner.script = {{LoadResult::Success, 1, std::make_exception_ptr(engine::IoError("boom"))}};
    auto task = events.Load({});
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_THROW(task.Result(), engine::IoError);
    EXPECT_EQ(trace, std::vector<std::string>{"start"});
}

TEST_F(WithEventsTest, ForwardsProgressAndProperties) {
    // The same value twice must arrive twice; the wrapper doesn't drop repeats.
    inner.progress.Raise(0.5f);
    inner.progress.Raise(0.5f);
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 0.5f})) << "re-raised unchanged";

    events.SetIsOverwriteFile(true);
    EXPECT_TRUE(inner.overwrite);
    EXPECT_TRUE(events.IsOverwriteFile());
    inner.loaded = true;
    EXPECT_TRUE(events.IsLoaded());
    EXPECT_EQ(events.PathToFile(), inner.PathToFile());
    inner.busy = true;
    EXPECT_TRUE(events.IsLoading());
}

TEST_F(WithEventsTest, UnsubscribedHandlersHearNothing) {
    FileLoaderWithEvents other(inner);
    int starts = 0;
    const auto id = other.AddOnLoadingStart([&] { ++starts; });
    other.RemoveOnLoadingStart(id);
    auto task = other.Load({});
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(starts, 0);
}

// The wrapper subscribes to the loader it wraps, so it has to unsubscribe when destroyed.
// Otherwise the second raise would call into an object that is gone.
TEST_F(WithEventsTest, DestroyedDecoratorStopsListeningToTheWrappedLoader) {
    int heard = 0;
    {
        FileLoaderWithEvents shortLived(inner);
        shortLived.AddOnProgressUpdate([&](float) { ++heard; });
        inner.progress.Raise(0.1f);
    }
    inner.progress.Raise(0.2f);
    EXPECT_EQ(heard, 1);
}

// ---- FileLoaderRestartOnError ----

struct WaitsCase {
    const char* name;
    // In seconds, as are the expected waits.
    std::int32_t maxCooldown;  // < 0: the default
    int failures;
    // One wait for each failure, since each failed load is followed by another call.
    std::vector<double> waits;
};

void PrintTo(const WaitsCase& c, std::ostream* os) {
    *os << c.name;
}

class RestartWaits : public DecoratorTest, public ::testing::WithParamInterface<WaitsCase> {};

// Scripts the given number of failures and then a success, and compares the gaps between the calls
// with the table.
TEST_P(RestartWaits, WaitsGrowAndAreCapped) {
    const auto& c = GetParam();
    for (int i = 0; i < c.failures; ++i) {
        // Alternates two results, starting with InProgress, to show that an answer of "busy" is
        // tried again like an error.
        inner.script.push_back({i % 2 ? LoadResult::ConnectionError : LoadResult::InProgress});
    }
    inner.script.push_back({LoadResult::Success});
    std::unique_ptr<FileLoaderRestartOnError> restart =
        c.maxCooldown < 0 ? std::make_unique<FileLoaderRestartOnError>(inner)
                          : std::make_unique<FileLoaderRestartOnError>(inner, c.maxCooldown);

    auto task = restart->Load({});
    // The first call happens inside Load. If it succeeds, the loop is already over and the flag is
    // down again.
    EXPECT_EQ(restart->IsLoading(), c.failures > 0);
    ASSERT_TRUE(RunUntilDone(task));

    EXPECT_EQ(task.Result(), LoadResult::Success);
    EXPECT_FALSE(restart->IsLoading());
    EXPECT_EQ(inner.loadTimes.size(), static_cast<std::size_t>(c.failures + 1));
    // Compared without a tolerance: frames of 0.25 s add up exactly in binary floating point.
    EXPECT_EQ(Waits(), c.waits);
}

// Waits start at 1 s and double up to the cap. With a cap of 3 the third wait would be 4 and is
// cut to 3. A cap of 0 leaves the first wait at 1 s, and the later zero waits still take one
// frame, here 0.25 s.
INSTANTIATE_TEST_SUITE_P(
    Table, RestartWaits,
    ::testing::Values(WaitsCase{"ThreeFailuresDefault", -1, 3, {1, 2, 4}},
                      WaitsCase{"DefaultCapsAt32", -1, 8, {1, 2, 4, 8, 16, 32, 32, 32}},
                      WaitsCase{"MaxThree", 3, 5, {1, 2, 3, 3, 3}},
                      WaitsCase{"MaxZero", 0, 3, {1, 0.25, 0.25}},
                      WaitsCase{"FirstLoadSucceeds", -1, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecoratorTest, MaxZeroWaitsNoRealTimeAfterTheFirst) {
    // A zero wait ends at the next frame however short the frame.
    inner.script = {{LoadResult::UnknownError}, {LoadResult::UnknownError}, {LoadResult::Success}};
    FileLoaderRestartOnError restart(inner, 0);
    auto task = restart.Load({});
    // Frames of 1 ms set the zero wait apart from a fixed one. The first wait may overrun its
    // second by up to a frame, hence the tolerance of 0.0011 below.
    ASSERT_TRUE(RunUntilDone(task, 0.001));
    const auto waits = Waits();
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_NEAR(waits[0], 1.0, 0.0011);
    EXPECT_NEAR(waits[1], 0.001, 1e-9);
}

// Other failures are retried, but Cancel is passed on as the final result. Two calls show that the
// success scripted third was never asked for.
TEST_F(DecoratorTest, CancelFromTheWrappedLoaderEndsTheLoopAtOnce) {
    inner.script = {{LoadResult::DiskIsFull}, {LoadResult::Cancel}, {LoadResult::Success}};
    FileLoaderRestartOnError restart(inner);
    auto task = restart.Load({});
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(task.Result(), LoadResult::Cancel);
    EXPECT_EQ(inner.loadTimes.size(), 2u);
    EXPECT_FALSE(restart.IsLoading());
}

TEST_F(DecoratorTest, CancellingDuringAWaitEndsWithTheCancellationFailure) {
    inner.script = {{LoadResult::NoAccess}, {LoadResult::Success}};
    FileLoaderRestartOnError restart(inner);
    engine::CancellationSource cts;
    auto task = restart.Load(cts.Token());
    // A quarter of the first 1 s wait, so the cancellation below falls within it.
    Step(0.25);
    ASSERT_FALSE(task.IsDone());
    // Cancelling resumes the waiting loop inside this call, so no frame is stepped before the
    // check. Unlike a Cancel result from the loader, this ends in an exception.
    cts.Cancel();
    ASSERT_TRUE(task.IsDone()) << "the wait ends at once";
    EXPECT_THROW(task.Result(), engine::OperationCanceled);
    EXPECT_FALSE(restart.IsLoading());
    EXPECT_EQ(inner.loadTimes.size(), 1u);
}

// The failure is raised on the second call, when the loop is already repeating. It isn't retried,
// and the loading flag must be cleared on this way out too.
TEST_F(DecoratorTest, RaisedFailureOfTheWrappedLoaderEndsTheLoop) {
    inner.script = {{LoadResult::NoAccess},
                    {LoadResult::Success, 0, std::make_exception_ptr(engine::IoError("boom"))}};
    FileLoaderRestartOnError restart(inner);
    auto task = restart.Load({});
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_THROW(task.Result(), engine::IoError);
    EXPECT_FALSE(restart.IsLoading());
}

// The second call comes during the wait, when the wrapped loader itself is idle, so the refusal
// must rest on the wrapper's own flag. It makes no further call and leaves the first loop to
// finish.
TEST_F(DecoratorTest, LoadWhileTheLoopRunsIsInProgressAtOnce) {
    inner.script = {{LoadResult::ConnectionError}, {LoadResult::Success}};
    FileLoaderRestartOnError restart(inner);
    auto task = restart.Load({});
    auto again = restart.Load({});
    ASSERT_TRUE(again.IsDone());
    EXPECT_EQ(again.Result(), LoadResult::InProgress);
    EXPECT_EQ(inner.loadTimes.size(), 1u);
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(task.Result(), LoadResult::Success);
}

TEST_F(DecoratorTest, RestartForwardsAllButItsOwnFlag) {
    FileLoaderRestartOnError restart(inner);
    std::vector<float> progress;
    restart.AddOnProgressUpdate([&](float p) { progress.push_back(p); });
    inner.progress.Raise(0.3f);
    EXPECT_EQ(progress, std::vector<float>{0.3f});
    // The wrapped loader is made busy from outside, with no loop running in the wrapper.
    inner.busy = true;
    EXPECT_FALSE(restart.IsLoading()) << "its own flag, not the wrapped loader's";
    restart.SetIsOverwriteFile(true);
    EXPECT_TRUE(inner.overwrite);
    inner.loaded = true;
    EXPECT_TRUE(restart.IsLoaded());
    EXPECT_EQ(restart.PathToFile(), inner.PathToFile());
}

// With scaled time stopped, the first wait still lasts 1 s of real time, four frames of 0.25 s.
TEST_F(DecoratorTest, WaitsRunOnRealTimeEvenAtTimeScaleZero) {
    inner.script = {{LoadResult::UnknownError}, {LoadResult::Success}};
    eng.SetTimeScale(0);
    FileLoaderRestartOnError restart(inner);
    auto task = restart.Load({});
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(Waits(), std::vector<double>{1});
}

}  // namespace
}  // namespace app
