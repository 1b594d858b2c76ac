#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/cancellation.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/task.h"

// Tweens: values driven from a start to an end over time, stepped in the tween phase.
//
// Timing. A tween measures time from the moment it is created, like Delay(): one created
// before the tween phase of a frame (in a frame hook, a routine, a click) takes its first step
// in that frame's tween phase with no time elapsed; one created during or after the tween phase
// takes its first step in the next frame. The start value is read at the first step after the
// delay, so a tween started from "where it is" picks up whatever moved the value last. Scaled
// tweens (the default) follow the game-time delta and stand still at time scale 0; unscaled ones
// follow the real (clamped) delta. A duration of 0 completes at its first step after the delay.
//
// Several tweens on one property. Tweens step in creation order and each writes the property
// every frame it runs (a frozen one too), so the one created last wins; the others run on and
// complete as usual.
//
// Targets. Every tween has an owner (a component or an object) unless made with
// TweenTarget::None(). Once the owner is destroyed (scheduled for destruction counts), the tween
// stops silently: no further writes and no completion callback.
//
// Main thread only.
namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress for t in [0, 1]; 0 -> 0 and 1 -> 1 exactly. Back easings overshoot.
float Evaluate(Ease ease, float t);

struct TweenOptions {
    Ease ease = kDefaultEase;
    // Seconds (in the tween's own time) before it starts moving.
    double delay = 0;
    // Real time instead of game time: runs while the time scale is 0.
    bool unscaled = false;
    // Called once when the tween reaches its end (not when killed or its target is gone).
    std::function<void()> onComplete;
};

// Whose life bounds a tween.
class TweenTarget {
  public:
    template <class C>
    requires std::is_base_of_v<Component, C> TweenTarget(C& component)
        : component_(component.weak_from_this()), kind_(Kind::Component) {}
    template <class C>
    requires std::is_base_of_v<Component, C> TweenTarget(const Ref<C>& component)
        : component_(component.Weak()), kind_(Kind::Component) {}
    TweenTarget(SceneObject& object) : object_(object.weak_from_this()), kind_(Kind::Object) {}
    TweenTarget(const Ref<SceneObject>& object) : object_(object.Weak()), kind_(Kind::Object) {}

    // No owner: the accessors must stay valid for the tween's whole run.
    static TweenTarget None() { return TweenTarget(); }

    // Alive and not scheduled for destruction (always true without an owner).
    bool IsLive() const;
    // The same component or object (never true without an owner).
    bool SameOwnerAs(const TweenTarget& other) const;

  private:
    enum class Kind { None, Component, Object };
    TweenTarget() = default;
    std::weak_ptr<Component> component_;
    std::weak_ptr<SceneObject> object_;
    Kind kind_ = Kind::None;
};

namespace detail {

class TweenSystem;

// One running tween; the value type lives in the derived class.
struct TweenState {
    TweenState(TweenTarget t, double d, TweenOptions o)
        : target(std::move(t)), duration(d < 0 ? 0 : d), options(std::move(o)) {}
    virtual ~TweenState() = default;
    // Reads the start value.
    virtual void Begin() = 0;
    // Writes the value at eased progress `e` (end exactly when `atEnd`).
    virtual void Apply(float e, bool atEnd) = 0;

    TweenTarget target;
    double duration;
    TweenOptions options;
    // The frame whose tween phase sees it with no time elapsed (-1: none).
    std::int64_t zeroFrame = -1;
    double elapsed = 0;
    bool begun = false;
    bool finished = false;
    bool completed = false;
};

template <class T>
T Lerp(const T& a, const T& b, float e) {
    if constexpr (std::is_same_v<T, Color>) {
        return {a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e,
                a.a + (b.a - a.a) * e};
    } else {
        return a + (b - a) * e;
    }
}

template <class T>
struct ValueTween final : TweenState {
    ValueTween(TweenTarget t, std::function<T()> g, std::function<void(const T&)> s, T end,
               double d, TweenOptions o)
        : TweenState(std::move(t), d, std::move(o)),
          get(std::move(g)),
          set(std::move(s)),
          to(end) {}
    void Begin() override { from = get(); }
    void Apply(float e, bool atEnd) override { set(atEnd ? to : Lerp(from, to, e)); }

    std::function<T()> get;
    std::function<void(const T&)> set;
    T from{};
    T to;
};

// Adds a tween to the current engine's tween system (installed on first use).
void Start(const std::shared_ptr<TweenState>& state);

// Ends when the tween has ended; resumed in the task phase.
struct TweenAwaiter {
    std::shared_ptr<TweenState> state;
    WaitAwaiter wait;

    bool await_ready() { return wait.await_ready(); }
    void await_suspend(std::coroutine_handle<> h) { wait.await_suspend(h); }
    // True when the tween reached its end; false when it was killed or its target went.
    bool await_resume() {
        wait.await_resume();
        return state && state->completed;
    }
};

}  // namespace detail

// A handle to a tween; copies refer to the same tween. A default handle refers to none.
class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}

    bool IsValid() const { return state_ != nullptr; }
    // Not yet ended (waiting for its delay or moving).
    bool IsActive() const { return state_ && !state_->finished; }
    // Reached its end (through time or Complete()).
    bool IsComplete() const { return state_ && state_->completed; }

    // Stops where it is; no completion callback.
    void Kill();
    // Jumps to the end value and calls the completion callback, unless the target is gone.
    void Complete();

    // Settings; they take effect from the next step, so set them before the first one.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(double seconds);
    Tween& SetUnscaled(bool unscaled = true);
    Tween& OnComplete(std::function<void()> callback);

    // Awaiting yields true when completed, false when killed or the target went. Resumes in the
    // task phase of the frame after the tween ended (at once if it already has).
    detail::TweenAwaiter operator co_await() const { return Awaiter({}); }
    Task<bool> AwaitCompletion(CancellationToken token = {}) const;

  private:
    detail::TweenAwaiter Awaiter(CancellationToken token) const;
    std::shared_ptr<detail::TweenState> state_;
};

// Makes sure the engine steps tweens (done on first use otherwise).
void InstallTweens(Engine& engine);
// Tweens not yet ended on the current engine.
std::size_t ActiveTweenCount();
// Kills every tween owned by `target`'s component or object.
void KillTweensOf(const TweenTarget& target);

// A value of type T (float, glm::vec2/3/4 or Color) through a getter and a setter.
template <class T>
Tween TweenValue(TweenTarget owner, std::function<T()> get, std::function<void(const T&)> set, T to,
                 double duration, TweenOptions options = {}) {
    auto state = std::make_shared<detail::ValueTween<T>>(
        std::move(owner), std::move(get), std::move(set), to, duration, std::move(options));
    detail::Start(state);
    return Tween(std::move(state));
}

Tween TweenFloat(TweenTarget owner, std::function<float()> get, std::function<void(float)> set,
                 float to, double duration, TweenOptions options = {});

// The object's local position; the object is the owner.
Tween TweenLocalPosition(SceneObject& object, glm::vec3 to, double duration,
                         TweenOptions options = {});

// Colour, alpha and fill amount of anything with accessors (images, texts, canvas groups).
Tween TweenColor(TweenTarget owner, std::function<Color()> get,
                 std::function<void(const Color&)> set, Color to, double duration,
                 TweenOptions options = {});
Tween TweenAlpha(TweenTarget owner, std::function<float()> get, std::function<void(float)> set,
                 float to, double duration, TweenOptions options = {});
Tween TweenFill(TweenTarget owner, std::function<float()> get, std::function<void(float)> set,
                float to, double duration, TweenOptions options = {});

}  // namespace engine
