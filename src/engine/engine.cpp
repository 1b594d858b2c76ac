#include "engine/engine.h"

#include <algorithm>
#include <chrono>

#include "engine/log.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

// A function-local static is built on first use, so a handler can be set at any point of start-up.
std::function<void(std::exception_ptr)>& Handler() {
    static std::function<void(std::exception_ptr)> handler;
    return handler;
}
}  // namespace

void SetUnhandledErrorHandler(std::function<void(std::exception_ptr)> handler) {
    Handler() = std::move(handler);
}

// Rethrows the error to learn its type. A handler that throws is logged and goes no further.
void ReportUnhandledError(std::exception_ptr error) {
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceled&) {
        return;  // a cancelled routine is no fault
    } catch (...) {
    }
    try {
        if (Handler()) {
            Handler()(error);
        } else {
            Log::Exception(error);
        }
    } catch (...) {
        Log::Exception("the unhandled-error handler failed");
    }
}

namespace detail {
// Returns a type-erased owner that keeps the component alive while held, or null when no
// shared_ptr owns it.
std::shared_ptr<const void> RetainComponent(const Component& component) {
    return component.weak_from_this().lock();
}
}  // namespace detail

// Becomes the current engine and remembers the one before, which the destructor restores if this
// engine is still current.
Engine::Engine(Clock& clock)
    : clock_(&clock), mainThread_(std::this_thread::get_id()), previous_(g_current) {
    g_current = this;
    startReal_ = lastReal_ = clock.Now();
    dispatcher_.SetWake([this] { Wake(); });
}

Engine::~Engine() {
    Shutdown();
    if (g_current == this) g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) throw NullReferenceError("No engine is running");
    return *g_current;
}

Engine* Engine::TryCurrent() {
    return g_current;
}

std::uint64_t Engine::Invoke(std::function<void()> fn, double seconds, Ref<Component> owner) {
    // Noted now because an owner destroyed later also tests false. RunDelayedCalls needs to tell
    // "had no owner", which runs, from "owner is gone", which is dropped.
    const bool hasOwner = static_cast<bool>(owner);
    const auto id = nextInvokeId_++;
    delayed_.push_back(
        {id, gameTime_ + seconds, frame_, std::move(fn), std::move(owner), hasOwner, false});
    return id;
}

void Engine::CancelInvoke(std::uint64_t id) {
    for (auto& d : delayed_) {
        // Marked, not erased: a cancel may come from inside a delayed call, and erasing would
        // shift the entries under the loop that is running it.
        if (d.id == id) d.done = true;
    }
}

void Engine::AddSystem(Phase phase, std::function<void()> system) {
    systems_[static_cast<int>(phase)].push_back(std::move(system));
}

void Engine::AddWakeSource(std::function<double()> source) {
    wakeSources_.push_back(std::move(source));
}

void Engine::RequestFrame() {
    frameRequested_ = true;
    Wake();
}

// Sets the flag before notifying, so a wake that arrives before the wait starts is not lost. The
// callback is copied and called outside the lock, so it may take the lock itself.
void Engine::Wake() {
    std::function<void()> wake;
    {
        std::lock_guard lock(wakeMutex_);
        woken_ = true;
        wake = idleWake_;
    }
    wakeSignal_.notify_one();
    if (wake) wake();
}

double Engine::SecondsUntilNextFrame() const {
    if (quit_ || frameRequested_ || dispatcher_.PendingCount() > 0 || scene_.NeedsFrame()) return 0;
    double seconds = kNever;
    // Game time moves only while the scale is above 0. The loop sleeps right up to the due:
    // the next frame's game time takes in the whole sleep (see RunFrame).
    const auto gameDue = [&](double due) {
        if (timeScale_ <= 0 || due == kNever) return;
        seconds = std::min(seconds, std::max(0.0, (due - gameTime_) / timeScale_));
    };
    const Scheduler::NextDue waits = scheduler_.Next();
    if (waits.everyFrame) return 0;
    gameDue(waits.gameTime);
    seconds = std::min(seconds, std::max(0.0, waits.realTime - realTime_));
    for (const auto& d : delayed_) {
        if (d.done) continue;
        if (d.frame >= frame_) return 0;  // added this frame: first checked in the next
        gameDue(d.due);
    }
    for (const auto& source : wakeSources_) {
        try {
            seconds = std::min(seconds, std::max(0.0, source()));
        } catch (...) {
            Log::Exception(std::current_exception());
            return 0;
        }
        if (seconds <= 0) return 0;
    }
    return seconds;
}

void Engine::SetIdleWait(std::function<bool(double)> wait, std::function<void()> wake) {
    std::lock_guard lock(wakeMutex_);
    idleWait_ = std::move(wait);
    idleWake_ = std::move(wake);
}

bool Engine::WaitForWake(double seconds) {
    std::unique_lock lock(wakeMutex_);
    if (!woken_) {
        // A longer wait ends after an hour, at the cost of one extra frame in Run.
        const auto limit = std::chrono::duration<double>(std::min(seconds, 3600.0));
        wakeSignal_.wait_for(lock, limit, [this] { return woken_; });
    }
    const bool woken = woken_;
    woken_ = false;
    return woken;
}

void Engine::WaitForFrameRate(double seconds) {
    if (!clock_->Sleeps()) return clock_->SleepFor(seconds);
    // The engine's own wake only: input events wait for the next frame boundary, so a
    // stream of them cannot run frames faster than the cap.
    std::unique_lock lock(wakeMutex_);
    const auto limit = std::chrono::duration<double>(seconds);
    wakeSignal_.wait_for(lock, limit, [this] { return dispatcher_.PendingCount() > 0; });
}

bool Engine::WaitIdle(double seconds) {
    if (seconds <= 0 || !clock_->Sleeps()) return true;
    ++idleWaits_;
    const double before = clock_->RealNow();
    const bool woken = idleWait_ ? idleWait_(seconds) : WaitForWake(seconds);
    clock_->Slept(std::max(0.0, std::min(seconds, clock_->RealNow() - before)));
    return woken;
}

void Engine::RunSystems(Phase phase) {
    auto& list = systems_[static_cast<int>(phase)];
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            list[i]();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

void Engine::RunDelayedCalls() {
    if (delayed_.empty()) return;
    // Fixed before the loop, so calls added by a call wait for a later frame. Access is by index
    // because the vector may grow meanwhile.
    const std::size_t count = delayed_.size();
    bool anyDone = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (delayed_[i].done) {
            anyDone = true;
            continue;
        }
        if (delayed_[i].frame >= frame_ || gameTime_ < delayed_[i].due) continue;
        // Set before the call runs, so one that throws is removed and not repeated.
        delayed_[i].done = true;
        anyDone = true;
        if (delayed_[i].hasOwner && !delayed_[i].owner) continue;
        // The call may add delayed calls: move it out before running it.
        auto fn = std::move(delayed_[i].fn);
        try {
            fn();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    if (anyDone) {
        delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                      [](const Delayed& d) { return d.done; }),
                       delayed_.end());
    }
}

void Engine::RunFrame() {
    ++frame_;
    frameRequested_ = false;
    {
        std::lock_guard lock(wakeMutex_);
        woken_ = false;
    }
    RunSystems(Phase::Events);

    clock_->BeginFrame();
    const double now = clock_->Now();
    const double real = std::max(0.0, now - lastReal_);
    lastReal_ = now;
    realTime_ = now - startReal_;
    // The clamp keeps a stall (a slow frame, a stopped process) from jumping game time; a
    // stretch the last frame said had nothing to run is no stall, up to the due it named.
    // What of it is beyond the clamped delta moves game time without showing in the delta:
    // nothing ran through it.
    unscaledDeltaTime_ = std::min(real, maxDelta_);
    const double idle = std::max(0.0, std::min(real, idleAllowance_) - unscaledDeltaTime_);
    idleAllowance_ = 0;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    gameTime_ += deltaTime_ + idle * timeScale_;

    RunSystems(Phase::Input);
    scene_.RunFirstFrames();
    scene_.RunFrames();
    RunDelayedCalls();
    scheduler_.ResumeDue(frame_, gameTime_, realTime_);
    dispatcher_.RunPending();
    // What this frame created gets its first-frame step before it is drawn: a pop-up made by
    // a key press sets its starting alpha before anyone sees it. Its frame steps begin next
    // frame.
    scene_.RunFirstFrames();
    RunSystems(Phase::Tweens);
    RunSystems(Phase::Physics);
    RunSystems(Phase::Layout);
    RunSystems(Phase::Render);
    scene_.RunDestruction();
    idleAllowance_ = SecondsUntilNextFrame();
}

void Engine::Run(std::int64_t maxFrames, double maxSeconds) {
    const double start = clock_->Now();
    std::int64_t frames = 0;
    while (!quit_) {
        const double frameStart = clock_->Now();
        RunFrame();
        ++frames;
        if (maxFrames > 0 && frames >= maxFrames) break;
        if (maxSeconds > 0 && clock_->Now() - start >= maxSeconds) break;
        if (quit_) break;
        // Never faster than the target frame rate, except that a post from another thread
        // (a transfer or a worker that ended, an ad that loaded) is seen at once rather than
        // at the next frame boundary.
        if (targetFrameRate_ > 0) {
            const double wait = 1.0 / targetFrameRate_ - (clock_->Now() - frameStart);
            if (wait > 0) WaitForFrameRate(wait);
        }
        // Nothing to show until an event or the next due time: sleep until then.
        // Woken or timed out, the next frame looks at what came.
        double idle = SecondsUntilNextFrame();
        if (idle <= 0 || quit_) continue;
        if (maxSeconds > 0) idle = std::min(idle, maxSeconds - (clock_->Now() - start));
        WaitIdle(idle);
    }
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Set first, so a nested call or the destructor after an explicit Shutdown does nothing.
    shutDown_ = true;
    Engine* saved = g_current;
    // Teardown code may ask for the current engine and must get this one, even if another was made
    // current since.
    g_current = this;
    scheduler_.CancelAll();
    dispatcher_.RunPending();
    delayed_.clear();
    scene_.Clear();
    for (auto& s : systems_) s.clear();
    g_current = saved;
}

// ---- awaitables ----

namespace detail {

bool WaitAwaiter::await_ready() {
    if (token.IsCancellationRequested()) return true;
    if (kind == Scheduler::Kind::Until || kind == Scheduler::Kind::Woken) {
        try {
            return predicate();
        } catch (...) {
            return false;
        }
    }
    return false;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    Engine& e = Engine::Current();
    wait = std::make_shared<Scheduler::Wait>();
    wait->handle = h;
    wait->kind = kind;
    wait->frame = e.FrameCount();
    // Stored as a point in time: 1.5 seconds asked for at 12 is due at 13.5.
    if (kind == Scheduler::Kind::GameTime) wait->due = e.SinceStart() + seconds;
    if (kind == Scheduler::Kind::RealTime) wait->due = e.RealSinceStart() + seconds;
    wait->predicate = std::move(predicate);
    // Must come before Register, which runs the callback at once if the token is already
    // cancelled; the wait is then in the scheduler when Cancel reaches it.
    e.GetScheduler().Add(wait);
    if (token.CanBeCanceled()) {
        // Weak, so the callback does not keep a finished wait alive; once the wait is gone,
        // cancelling does nothing.
        std::weak_ptr<Scheduler::Wait> weak = wait;
        Engine* engine = &e;
        wait->registration = token.Register([weak, engine] {
            if (engine->IsMainThread()) {
                if (auto w = weak.lock()) Scheduler::Cancel(*w);
            } else {
                // Waits belong to the main thread, so from elsewhere the cancel is posted and
                // takes effect when the dispatcher next runs.
                engine->Dispatcher().Post([weak] {
                    if (auto w = weak.lock()) Scheduler::Cancel(*w);
                });
            }
        });
    }
}

// `wait` is null when await_ready skipped the suspension. The token is asked as well, so a cancel
// that arrives after the wait ended but before this point still throws.
void WaitAwaiter::await_resume() {
    if (wait) wait->registration.Reset();
    if ((wait && wait->cancelled) || token.IsCancellationRequested()) {
        throw OperationCanceled("The operation was canceled.");
    }
}

}  // namespace detail

detail::WaitAwaiter NextFrame(CancellationToken token) {
    return {Scheduler::Kind::NextFrame, 0, {}, std::move(token), {}};
}
detail::WaitAwaiter Delay(double seconds, CancellationToken token) {
    return {Scheduler::Kind::GameTime, seconds, {}, std::move(token), {}};
}
detail::WaitAwaiter RealDelay(double seconds, CancellationToken token) {
    return {Scheduler::Kind::RealTime, seconds, {}, std::move(token), {}};
}
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token) {
    return {Scheduler::Kind::Until, 0, std::move(predicate), std::move(token), {}};
}
detail::WaitAwaiter WaitUntilWoken(std::function<bool()> predicate, CancellationToken token) {
    return {Scheduler::Kind::Woken, 0, std::move(predicate), std::move(token), {}};
}

}  // namespace engine
