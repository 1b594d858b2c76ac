#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/cancellation.h"
#include "engine/clock.h"
#include "engine/dispatcher.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/task.h"

namespace engine {

// Points in the frame where systems (input, tweens, physics, layout, render) plug in.
enum class Phase { Events, Input, Tweens, Physics, Layout, Render, Count };

// One engine per process at a time: owns the scene, the clock reading, the waits, the
// dispatcher and the delayed calls, and runs the frame loop.
//
// Frame order: events; clock; input; first-frame hooks; frame hooks; delayed calls;
// task resumption; dispatcher; tweens; physics; layout; render; destruction.
class Engine {
  public:
    explicit Engine(Clock& clock);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // The running engine; throws NullReferenceError when there is none.
    static Engine& Current();
    static Engine* TryCurrent();

    Scene& GetScene() { return scene_; }
    Scheduler& GetScheduler() { return scheduler_; }
    MainThreadDispatcher& Dispatcher() { return dispatcher_; }
    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

    // Time.
    double DeltaTime() const { return deltaTime_; }
    double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double TimeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Scaled game time since start.
    double SinceStart() const { return gameTime_; }
    // Real time since start (not clamped, not scaled).
    double RealSinceStart() const { return realTime_; }
    std::int64_t FrameCount() const { return frame_; }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Calls `fn` after `seconds` of game time; stops if `owner` is gone by then.
    std::uint64_t Invoke(std::function<void()> fn, double seconds, Ref<Component> owner = {});
    void CancelInvoke(std::uint64_t id);

    // Systems run at their phase each frame, in the order added.
    void AddSystem(Phase phase, std::function<void()> system);

    // ---- change-driven frames ----
    // A frame is run only when one may change something: input or another event, a
    // first-frame hook or destruction due, a per-frame component that is not idle, a
    // routine, delayed call or wait due, a posted action, a system that says so (tweens
    // running, layout or drawing not settled, a script step) or a request. Otherwise the loop
    // waits for the next event or the nearest due time.
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    // A system's say: seconds of real time from now until it needs a frame (0: the next one;
    // kNever: not by itself). Called after each frame.
    void AddWakeSource(std::function<double()> source);
    // Seconds of real time until the next frame is needed (0: at once; kNever: only on an
    // event): the nearest due, game-time ones included (the frame after a sleep moves game
    // time by the whole sleep, so one wake ends a game-time wait of any length).
    double SecondsUntilNextFrame() const;
    // Any thread: run the next frame (and end the loop's wait).
    void RequestFrame();
    // Any thread: end the loop's wait without asking for a frame by itself (events arrived).
    void Wake();
    // How the loop waits when idle: up to `seconds`, returning early (true) when an event
    // arrived or Wake() was called; `wake` (any thread) ends such a wait. Without one the loop
    // waits on Wake() alone (WaitForWake). The platform's event system sets one that also
    // wakes on its events.
    void SetIdleWait(std::function<bool(double seconds)> wait, std::function<void()> wake);
    // Waits up to `seconds` for Wake(); true when woken.
    bool WaitForWake(double seconds);
    // Frames run since start and the waits between them (for tests and benchmarks).
    std::int64_t IdleWaits() const { return idleWaits_; }

    // One frame at the clock's current reading.
    void RunFrame();
    // Frames until Quit(), at most at the target frame rate and only when one is needed;
    // maxFrames/maxSeconds <= 0 = none.
    void Run(std::int64_t maxFrames = 0, double maxSeconds = 0);
    void Quit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }

    // Ends every wait as cancelled and destroys the scene.
    void Shutdown();

  private:
    struct Delayed {
        std::uint64_t id;
        double due;
        std::int64_t frame;
        std::function<void()> fn;
        Ref<Component> owner;
        bool hasOwner;
        bool done;
    };
    void RunDelayedCalls();
    void RunSystems(Phase phase);
    bool WaitIdle(double seconds);
    // The rest of a frame's time at the target rate; ends early when an action is posted.
    void WaitForFrameRate(double seconds);

    Clock* clock_;
    std::thread::id mainThread_;
    Scene scene_;
    Scheduler scheduler_;
    MainThreadDispatcher dispatcher_;
    // A deque: a system may add another while it runs without moving the running one.
    std::deque<std::function<void()>> systems_[static_cast<int>(Phase::Count)];
    std::vector<Delayed> delayed_;
    std::vector<std::function<double()>> wakeSources_;
    std::function<bool(double)> idleWait_;
    std::function<void()> idleWake_;
    std::atomic<bool> frameRequested_{true};
    std::mutex wakeMutex_;
    std::condition_variable wakeSignal_;
    bool woken_ = false;
    std::int64_t idleWaits_ = 0;
    std::uint64_t nextInvokeId_ = 1;
    double startReal_ = 0;
    double lastReal_ = 0;
    double realTime_ = 0;
    double gameTime_ = 0;
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double timeScale_ = 1;
    double maxDelta_ = 1.0 / 3.0;
    // Real seconds after the last frame that had nothing to run (its SecondsUntilNextFrame).
    double idleAllowance_ = 0;
    std::int64_t frame_ = 0;
    int targetFrameRate_ = 60;
    bool quit_ = false;
    bool shutDown_ = false;
    Engine* previous_ = nullptr;
};

// Static reading of the current engine's time, for components.
struct Time {
    static double DeltaTime() { return Engine::Current().DeltaTime(); }
    static double UnscaledDeltaTime() { return Engine::Current().UnscaledDeltaTime(); }
    static double TimeScale() { return Engine::Current().TimeScale(); }
    static void SetTimeScale(double s) { Engine::Current().SetTimeScale(s); }
    static double SinceStart() { return Engine::Current().SinceStart(); }
    static double RealSinceStart() { return Engine::Current().RealSinceStart(); }
    static std::int64_t FrameCount() { return Engine::Current().FrameCount(); }
};

// ---- awaitables ----

namespace detail {

struct WaitAwaiter {
    Scheduler::Kind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    CancellationToken token;
    std::shared_ptr<Scheduler::Wait> wait;

    bool await_ready();
    void await_suspend(std::coroutine_handle<> h);
    void await_resume();
};

}  // namespace detail

// Resumes in the task phase of the next frame.
detail::WaitAwaiter NextFrame(CancellationToken token = {});
// Game time: stands still while the time scale is 0.
detail::WaitAwaiter Delay(double seconds, CancellationToken token = {});
// Real time: runs on whatever the time scale.
detail::WaitAwaiter RealDelay(double seconds, CancellationToken token = {});
// Completes at once if the condition already holds, else at the first frame where it does.
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token = {});
// The same, but tested only at frames that run for another reason: asks for no frames of its
// own. Whatever makes the condition hold (a worker thread) posts through the dispatcher, which
// wakes the loop, so the routine resumes in the next frame without a frame every 1/60 s.
detail::WaitAwaiter WaitUntilWoken(std::function<bool()> predicate, CancellationToken token = {});

}  // namespace engine
