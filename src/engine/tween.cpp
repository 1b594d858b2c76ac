/*
 * Runs time-based value animations as one system per engine, stepped in the engine's tween phase.
 * Start hands a TweenState to the TweenSystem of the current engine, installing that system on
 * first need. Each step advances the elapsed time, maps it through Evaluate and applies the result
 * until the tween ends. Tween handles and the system share the state, so killing a tween only sets
 * its finished flag, and the next step drops it from the list.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/log.h"

namespace engine {

// Maps progress to eased progress, with the ends pinned to exactly 0 and 1; the InExpo formula
// alone would give about 0.001 at 0. Between the ends the Back curves leave that range: at 0.5,
// InBack gives about -0.088 and OutBack about 1.088.
float Evaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float pi = std::numbers::pi_v<float>;
    constexpr float c1 = 1.70158f;
    constexpr float c2 = c1 * 1.525f;
    constexpr float c3 = c1 + 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InSine:
            return 1 - std::cos(t * pi / 2);
        case Ease::OutSine:
            return std::sin(t * pi / 2);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1) / 2;
        case Ease::InExpo:
            return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2
                            : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
    return t;
}

bool TweenTarget::IsLive() const {
    switch (kind_) {
        case Kind::None:
            // A tween without an owner has nothing to outlive, so it runs until it finishes or is
            // killed.
            return true;
        case Kind::Component: {
            auto c = component_.lock();
            return c && c->IsLive();
        }
        case Kind::Object: {
            auto o = object_.lock();
            return o && o->IsLive();
        }
    }
    return false;
}

bool TweenTarget::SameOwnerAs(const TweenTarget& other) const {
    if (kind_ != other.kind_) return false;
    // Compares ownership rather than addresses, which still works after the owners have been
    // destroyed, when lock() would yield null for both.
    auto same = [](const auto& a, const auto& b) {
        return !a.owner_before(b) && !b.owner_before(a);
    };
    switch (kind_) {
        case Kind::None:
            // Tweens without an owner match nothing, so killing by an empty target leaves them
            // running.
            return false;
        case Kind::Component:
            return same(component_, other.component_);
        case Kind::Object:
            return same(object_, other.object_);
    }
    return false;
}

namespace detail {

// The tweens of one engine, stepped at its tween phase.
class TweenSystem {
  public:
    explicit TweenSystem(Engine& engine) : engine_(&engine) {
        // If the system is made mid-frame, this frame's tween phase is still to come.
        lastStepFrame_ = engine.FrameCount() - 1;
    }

    void Add(const std::shared_ptr<TweenState>& state) {
        // If this frame's step is still to come, its delta covers time before the tween existed,
        // so that frame is marked to count as zero. For example, a tween added in frame 10 before
        // the step starts at 0 there and first advances in frame 11. One added during or after the
        // step also first advances in frame 11.
        if (engine_->FrameCount() > lastStepFrame_) state->zeroFrame = engine_->FrameCount();
        tweens_.push_back(state);
    }

    void Step() {
        const std::int64_t frame = engine_->FrameCount();
        // Set before any callback runs, so that Add can tell that tweens started from callbacks
        // have missed this frame's step.
        lastStepFrame_ = frame;
        const double scaled = engine_->DeltaTime();
        const double unscaled = engine_->UnscaledDeltaTime();
        // Tweens added by callbacks below wait for the next frame.
        const std::size_t count = tweens_.size();
        bool anyFinished = false;
        for (std::size_t i = 0; i < count; ++i) {
            // The state stays put even if the list grows under us.
            TweenState& t = *tweens_[i];
            if (!t.finished) StepOne(t, frame, t.options.unscaled ? unscaled : scaled);
            anyFinished = anyFinished || t.finished;
        }
        // Erasing waits until the loop is over, because callbacks may run in it and the indices
        // must stay valid. A tween killed after its own turn is skipped and removed in the next
        // step.
        if (anyFinished) {
            tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                         [](const auto& t) { return t->finished; }),
                          tweens_.end());
        }
    }

    // Running tweens need every frame, except scaled ones while game time stands still.
    double SecondsUntilNeeded() const {
        // A tween still in its delay counts as running too, as its elapsed time has to advance.
        const bool gameTimeMoves = engine_->TimeScale() > 0;
        for (const auto& t : tweens_) {
            if (!t->finished && (gameTimeMoves || t->options.unscaled)) return 0;
        }
        return Engine::kNever;
    }

    std::size_t ActiveCount() const {
        return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                                      [](const auto& t) { return !t->finished; }));
    }

    // Only sets flags and leaves the list alone, so it can be called from a callback while Step is
    // looping. onComplete is not run.
    void KillOwnedBy(const TweenTarget& target) {
        for (auto& t : tweens_) {
            if (t->target.SameOwnerAs(target)) t->finished = true;
        }
    }

  private:
    static void StepOne(TweenState& t, std::int64_t frame, double dt) {
        // Checked before the accessors are touched, since they may refer to the owner. A tween
        // whose owner is gone ends without running onComplete.
        if (!t.target.IsLive()) {
            t.finished = true;
            return;
        }
        if (frame != t.zeroFrame) t.elapsed += dt;
        if (t.elapsed < t.options.delay) return;
        try {
            // Begin waits for the first step past the delay and runs once. begun is set first, so
            // it is not repeated even if Begin throws.
            if (!t.begun) {
                t.begun = true;
                t.Begin();
            }
            // Time beyond the delay is kept: with a delay of 0.5, a duration of 1 and 0.6 elapsed,
            // progress is already 0.1. A duration of zero or less goes straight to the end, which
            // also avoids the division.
            const double run = t.elapsed - t.options.delay;
            const bool atEnd = t.duration <= 0 || run >= t.duration;
            const float progress = atEnd ? 1.0f : static_cast<float>(run / t.duration);
            t.Apply(Evaluate(t.options.ease, progress), atEnd);
            if (!atEnd) return;
        } catch (...) {
            // A failing accessor ends the tween; the frame goes on.
            t.finished = true;
            Log::Exception(std::current_exception());
            return;
        }
        // Both flags are set before the callback, so code in it sees the tween as ended. completed
        // stays false after a kill, a lost owner or an exception from Begin or Apply.
        t.finished = true;
        t.completed = true;
        // Moved into a local so that the function stays alive while it runs, even if the callback
        // assigns a new onComplete to the same tween.
        if (auto done = std::move(t.options.onComplete)) {
            try {
                done();
            } catch (...) {
                Log::Exception(std::current_exception());
            }
        }
    }

    Engine* engine_;
    std::int64_t lastStepFrame_;
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

namespace {

struct Installed {
    Engine* engine;
    std::weak_ptr<TweenSystem> system;
};

// One entry per engine; the engine's system list holds the only strong reference, so an
// entry expires when the engine shuts down (its address may then be reused).
std::vector<Installed>& Registry() {
    static std::vector<Installed> registry;
    return registry;
}

// Drops expired entries as it goes, before comparing addresses, so a new engine at a reused
// address is not matched with an old system. The returned pointer stays valid only while the
// engine holds the system.
TweenSystem* Find(Engine& engine) {
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end();) {
        if (it->system.expired()) {
            it = registry.erase(it);
            continue;
        }
        if (it->engine == &engine) return it->system.lock().get();
        ++it;
    }
    return nullptr;
}

TweenSystem& Install(Engine& engine) {
    if (TweenSystem* found = Find(engine)) return *found;
    auto system = std::make_shared<TweenSystem>(engine);
    Registry().push_back({&engine, system});
    // This lambda carries the strong reference that keeps the system alive; the wake source below
    // takes a weak one and reports kNever once the system is gone.
    engine.AddSystem(Phase::Tweens, [system] { system->Step(); });
    engine.AddWakeSource([weak = std::weak_ptr<TweenSystem>(system)] {
        auto s = weak.lock();
        return s ? s->SecondsUntilNeeded() : Engine::kNever;
    });
    return *system;
}

}  // namespace

void Start(const std::shared_ptr<TweenState>& state) {
    Install(Engine::Current()).Add(state);
}

}  // namespace detail

// The value stays where the last step left it, and onComplete does not run.
void Tween::Kill() {
    if (state_) state_->finished = true;
}

void Tween::Complete() {
    if (!state_ || state_->finished) return;
    auto& t = *state_;
    // Set before Begin, Apply and the callback, so a nested Complete returns at once and an
    // exception cannot leave the tween running.
    t.finished = true;
    if (!t.target.IsLive()) return;
    // Called by app code: errors go to the caller; the tween has ended either way.
    if (!t.begun) {
        t.begun = true;
        t.Begin();
    }
    // Jumps to the end whatever remains of the delay or duration.
    t.Apply(1.0f, true);
    t.completed = true;
    if (auto done = std::move(t.options.onComplete)) done();
}

Tween& Tween::SetEase(Ease ease) {
    if (state_) state_->options.ease = ease;
    return *this;
}

Tween& Tween::SetDelay(double seconds) {
    // Options are read at every step, so a change takes effect mid-run. With 1 second elapsed of a
    // 2 second tween, raising the delay from 0 to 0.5 moves progress from 0.5 back to 0.25.
    if (state_) state_->options.delay = seconds;
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (state_) state_->options.unscaled = unscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    // Replaces an earlier callback rather than adding to it. One set after the tween has finished
    // is not run.
    if (state_) state_->options.onComplete = std::move(callback);
    return *this;
}

detail::TweenAwaiter Tween::Awaiter(CancellationToken token) const {
    auto state = state_;
    // Taken before `state` is moved into the result. The wait condition holds the state weakly and
    // counts a missing one as finished, so awaiting an empty Tween does not hang.
    std::weak_ptr<detail::TweenState> weak = state;
    return {std::move(state), WaitUntil(
                                  [weak] {
                                      auto s = weak.lock();
                                      return !s || s->finished;
                                  },
                                  std::move(token))};
}

Task<bool> Tween::AwaitCompletion(CancellationToken token) const {
    co_return co_await Awaiter(std::move(token));
}

void InstallTweens(Engine& engine) {
    detail::Install(engine);
}

std::size_t ActiveTweenCount() {
    // Uses Find rather than Install, so asking for the count does not add a system to an engine
    // that has no tweens.
    auto* system = detail::Find(Engine::Current());
    return system ? system->ActiveCount() : 0;
}

void KillTweensOf(const TweenTarget& target) {
    if (auto* system = detail::Find(Engine::Current())) system->KillOwnedBy(target);
}

Tween TweenFloat(TweenTarget owner, std::function<float()> get, std::function<void(float)> set,
                 float to, double duration, TweenOptions options) {
    return TweenValue<float>(
        std::move(owner), std::move(get), [set = std::move(set)](const float& v) { set(v); }, to,
        duration, std::move(options));
}

Tween TweenLocalPosition(SceneObject& object, glm::vec3 to, double duration, TweenOptions options) {
    // The owner check runs before every step, so the raw pointer is only used while it lives.
    SceneObject* o = &object;
    return TweenValue<glm::vec3>(
        TweenTarget(object), [o] { return o->LocalPosition(); },
        [o](const glm::vec3& p) { o->SetLocalPosition(p); }, to, duration, std::move(options));
}

Tween TweenColor(TweenTarget owner, std::function<Color()> get,
                 std::function<void(const Color&)> set, Color to, double duration,
                 TweenOptions options) {
    return TweenValue<Color>(std::move(owner), std::move(get), std::move(set), to, duration,
                             std::move(options));
}

Tween TweenAlpha(TweenTarget owner, std::function<float()> get, std::function<void(float)> set,
                 float to, double duration, TweenOptions options) {
    // Forwards unchanged and adds no clamping, so a Back ease can pass eased progress outside 0 to
    // 1 here as well.
    return TweenFloat(std::move(owner), std::move(get), std::move(set), to, duration,
                      std::move(options));
}

Tween TweenFill(TweenTarget owner, std::function<float()> get, std::function<void(float)> set,
                float to, double duration, TweenOptions options) {
    return TweenFloat(std::move(owner), std::move(get), std::move(set), to, duration,
                      std::move(options));
}

}  // namespace engine
