/*
 * Checks easing curves against known values, then tweens that run inside the engine's frame loop.
 * A tween holds a getter, a setter, an end value and usually an owner; it reads its start value at
 * its first step, writes once per frame in creation order, and ends by completing, by being
 * killed, or with its owner. The fixture makes a frame a quarter of a second, so most expectations
 * are simple fractions that can be worked out by counting Step calls. Later parts cover the
 * interface helpers, awaiting a tween from a coroutine, and what happens at shutdown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/ui/ui_tweens.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// ---- easing ----

struct EaseCase {
    Ease ease;
    const char* name;
    // The expected curve values at t = 0.25 and t = 0.5.
    float quarter;
    float half;
};

// The coefficient k in the back curves, where InBack is (k + 1)t³ - kt². The table spells those
// entries out as formulas, so they follow this constant.
constexpr float kBack = 1.70158f;

const EaseCase kEaseCases[] = {
    {Ease::Linear, "Linear", 0.25f, 0.5f},
    {Ease::InQuad, "InQuad", 0.0625f, 0.25f},
    {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f},
    {Ease::InCubic, "InCubic", 0.015625f, 0.125f},
    {Ease::OutCubic, "OutCubic", 0.578125f, 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f},
    {Ease::InSine, "InSine", 0.0761205f, 0.2928932f},
    {Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f},
    {Ease::InOutSine, "InOutSine", 0.1464466f, 0.5f},
    {Ease::InExpo, "InExpo", 0.0055243f, 0.03125f},
    {Ease::OutExpo, "OutExpo", 0.8232233f, 0.96875f},
    {Ease::InOutExpo, "InOutExpo", 0.015625f, 0.5f},
    {Ease::InBack, "InBack", (kBack + 1) / 64 - kBack / 16, (kBack + 1) / 8 - kBack / 4},
    {Ease::OutBack, "OutBack", 1 - (kBack + 1) * 27 / 64 + kBack * 9 / 16,
     1 - (kBack + 1) / 8 + kBack / 4},
    {Ease::InOutBack, "InOutBack", 0.0625f * (1 - kBack * 1.525f), 0.5f},
};

TEST(EaseTest, EndpointsAndMidpoints) {
    for (const auto& c : kEaseCases) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly, which the bare formula doesn't give for every curve:
        // 2^(10t - 10) at 0 is about 0.00098, not 0.
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.quarter, 1e-5f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5f);
        // Outside [0, 1] the curve holds its ends.
        EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f);
        // The in-out halves meet: no jump in the middle.
        EXPECT_NEAR(Evaluate(c.ease, 0.49999f), Evaluate(c.ease, 0.50001f), 1e-3f);
    }
}

TEST(EaseTest, OutIsTheMirrorOfIn) {
    const std::pair<Ease, Ease> pairs[] = {{Ease::InQuad, Ease::OutQuad},
                                           {Ease::InCubic, Ease::OutCubic},
                                           {Ease::InSine, Ease::OutSine},
                                           {Ease::InExpo, Ease::OutExpo},
                                           {Ease::InBack, Ease::OutBack}};
    for (auto [in, out] : pairs) {
        for (float t : {0.1f, 0.3f, 0.7f, 0.9f}) {
            // Mirroring means out(t) = 1 - in(1 - t). For the quadratic pair at 0.3, in(0.7) is
            // 0.49, so out(0.3) has to be 0.51.
            EXPECT_NEAR(Evaluate(out, t), 1 - Evaluate(in, 1 - t), 1e-5f) << int(in) << " " << t;
        }
    }
}

TEST(EaseTest, DefaultIsEaseOutQuad) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    EXPECT_EQ(TweenOptions{}.ease, Ease::OutQuad);
}

// ---- tweens in the frame loop ----

struct Holder : Component {
    float value = 0;
};

class TweenTest : public engine::testing::EngineTest {
  protected:
    // A quarter has an exact binary form, so adding frames up brings no rounding error and four
    // steps are exactly one second.
    TweenTest() { frameTime = 0.25; }
    // Ends tweens that a test left running while the log sink and the fixture's other members
    // still exist. One test shuts the engine down itself, so Shutdown has to accept a second call.
    void TearDown() override { eng.Shutdown(); }
    // Drives h.value with h as the owner. The lambdas hold h by reference, which works because the
    // tween stops once its owner is gone. Linear easing keeps the expected values proportional to
    // time.
    Tween Linear(Holder& h, float to, double duration, std::function<void()> done = {}) {
        return TweenFloat(
            h, [&h] { return h.value; }, [&h](float v) { h.value = v; }, to, duration,
            {.ease = Ease::Linear, .onComplete = std::move(done)});
    }

    Scene& scene = eng.GetScene();
    ScopedLogSink log;
    // Initialised from scene, so it has to be declared after it. The scene owns the component;
    // this is just a reference, which the destruction tests outlive by taking a shared pointer.
    Holder& holder = scene.CreateObject("holder").AddComponent<Holder>();
};

TEST_F(TweenTest, RunsOverItsDurationAndCompletesOnce) {
    int calls = 0;
    auto tween = Linear(holder, 2.0f, 1.0, [&] { ++calls; });
    EXPECT_EQ(holder.value, 0.0f) << "nothing moves before the first frame";
    EXPECT_TRUE(tween.IsActive());
    const float expected[] = {0.5f, 1.0f, 1.5f, 2.0f};
    for (float e : expected) {
        // Checked before each step, so the callback can fire only in the fourth frame, not
        // earlier.
        EXPECT_EQ(calls, 0);
        Step();
        EXPECT_FLOAT_EQ(holder.value, e);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_FALSE(tween.IsActive());
    // A value the tween would never write, so any late write shows.
    holder.value = 7;
    Step();
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(holder.value, 7.0f) << "an ended tween writes no more";
    EXPECT_EQ(ActiveTweenCount(), 0u);
}

TEST_F(TweenTest, DefaultEasingIsEaseOutQuad) {
    TweenFloat(
        holder, [&] { return holder.value; }, [&](float v) { holder.value = v; }, 100.0f, 1.0);
    // Two quarter steps reach half of the one second: 1 - 0.5² = 0.75, and 0.75 of the way from 0
    // to 100 is 75.
    Step(0.25);
    Step(0.25);
    EXPECT_NEAR(holder.value, 75.0f, 1e-4f);
}

TEST_F(TweenTest, EndValueIsExactWhateverTheCurve) {
    holder.value = 0.1f;
    TweenFloat(
        holder, [&] { return holder.value; }, [&](float v) { holder.value = v; }, 0.7f, 0.5,
        {.ease = Ease::InOutBack});
    // Two steps of 0.3 overrun the 0.5 s duration. The result is compared exactly, because
    // computing 0.1 + (0.7 - 0.1) in float may not give 0.7; the last write has to be the end
    // value itself.
    Step(0.3);
    Step(0.3);
    EXPECT_EQ(holder.value, 0.7f);
}

// A component that starts a tween from its frame hook, once.
struct StartsInFrameHook : Component {
    // Has to be set before the first frame, since OnFrame dereferences it.
    Holder* target = nullptr;
    double duration = 1;
    bool started = false;
    void OnFrame() override {
        if (started) return;
        started = true;
        // The lambdas copy the pointer instead of capturing this, so the tween depends on its
        // target and not on the component that started it.
        TweenFloat(
            *target, [t = target] { return t->value; }, [t = target](float v) { t->value = v; },
            1.0f, duration, {.ease = Ease::Linear});
    }
};

TEST_F(TweenTest, TimeCountsFromCreationWhereverItHappens) {
    // In a frame hook: the tween phase of the same frame sees it with no time elapsed.
    auto& hook = scene.CreateObject("hook").AddComponent<StartsInFrameHook>();
    Holder& other = hook.Object().AddComponent<Holder>();
    hook.target = &other;
    // The hook creates the tween and the tween phase then steps it in the same frame, so the start
    // value is written back and the value stays 0. The next frame adds the first quarter.
    Step();
    EXPECT_EQ(other.value, 0.0f);
    Step();
    EXPECT_FLOAT_EQ(other.value, 0.25f);

    // In a completion callback (inside the tween phase): first step next frame, one frame's
    // time elapsed by then.
    Linear(holder, 1.0f, 0.0, [&] { Linear(holder, 3.0f, 1.0); });
    Step();
    EXPECT_EQ(holder.value, 1.0f) << "the second tween does not step in the frame it was made";
    Step();
    // The second tween starts from the 1 left by the first: 1 + (3 - 1) * 0.25 = 1.5. Its time has
    // counted since the callback, so no frame is lost.
    EXPECT_FLOAT_EQ(holder.value, 1.5f);
}

TEST_F(TweenTest, ZeroDurationCompletesAtItsFirstStep) {
    struct Case {
        const char* where;
        bool inFrameHook;
    };
    // Both ways of creating the tween must reach the end within a single Step. From a frame hook
    // no time has elapsed at that point, so a zero duration has to count as finished at zero
    // elapsed time.
    for (Case c : {Case{"between frames", false}, Case{"in a frame hook", true}}) {
        SCOPED_TRACE(c.where);
        auto& h = scene.CreateObject("zero").AddComponent<Holder>();
        if (c.inFrameHook) {
            auto& hook = h.Object().AddComponent<StartsInFrameHook>();
            hook.target = &h;
            hook.duration = 0;
        } else {
            Linear(h, 1.0f, 0.0);
            // Creating a tween writes nothing, even when it has no duration; the write waits for
            // the frame.
            EXPECT_EQ(h.value, 0.0f);
        }
        Step();
        EXPECT_EQ(h.value, 1.0f);
    }
}

TEST_F(TweenTest, ZeroDurationWithCallbackCallsItOnce) {
    int calls = 0;
    auto tween = Linear(holder, 5.0f, 0.0, [&] { ++calls; });
    Step();
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(tween.IsComplete());
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    int calls = 0;
    auto tween = Linear(holder, 1.0f, 1.0, [&] { ++calls; });
    Step();
    ASSERT_FLOAT_EQ(holder.value, 0.25f);
    scene.Destroy(holder.Object());
    // The memory stays valid while something holds it: watch that nothing is written.
    auto keep = holder.shared_from_this();
    holder.value = -1;
    // The tween had three frames left when its target was destroyed, so six frames would be enough
    // to show a late write or callback.
    for (int i = 0; i < 6; ++i) Step();
    EXPECT_EQ(holder.value, -1.0f);
    EXPECT_EQ(calls, 0) << "no completion callback for a gone target";
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(tween.IsComplete());
    EXPECT_TRUE(log->Messages(LogLevel::Exception).empty());
}

TEST_F(TweenTest, DestroyedComponentOwnerStopsButObjectLives) {
    // The owner and the value are separate here: this component owns the tween, while the lambdas
    // write to the first Holder. Destroying just the owner must stop it, even though the setter
    // would still work.
    auto& owner = holder.Object().AddComponent<Holder>();
    int calls = 0;
    TweenFloat(
        owner, [&] { return holder.value; }, [&](float v) { holder.value = v; }, 1.0f, 0.5,
        {.ease = Ease::Linear, .onComplete = [&] { ++calls; }});
    Step();
    scene.Destroy(owner);
    Step();
    Step();
    EXPECT_FLOAT_EQ(holder.value, 0.5f) << "stopped in the frame its owner was destroyed";
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, ObjectOwnerAndLocalPosition) {
    auto& page = scene.CreateObject("page");
    auto keep = page.shared_from_this();  // readable after destruction
    page.SetLocalPosition({100, 0, 0});
    int calls = 0;
    TweenLocalPosition(page, {0, 50, 0}, 1.0,
                       {.ease = Ease::Linear, .onComplete = [&] { ++calls; }});
    Step();
    Step();
    // After half of the second, x has gone from 100 towards 0 and y from 0 towards 50, which gives
    // 50 and 25.
    EXPECT_FLOAT_EQ(page.LocalPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(page.LocalPosition().y, 25.0f);
    scene.Destroy(page);
    Step();
    Step();
    Step();
    EXPECT_FLOAT_EQ(page.LocalPosition().x, 50.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, TargetGoneBeforeItsFirstStep) {
    auto& page = scene.CreateObject("page");
    auto keep = page.shared_from_this();  // readable after destruction
    int calls = 0;
    TweenLocalPosition(page, {10, 0, 0}, 0.0, {.onComplete = [&] { ++calls; }});
    // With zero duration the first step would both write and complete. The owner is gone before
    // that step, so neither happens and the tween is still removed from the count.
    scene.Destroy(page);
    Step();
    EXPECT_EQ(page.LocalPosition().x, 0.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ActiveTweenCount(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledButNotUnscaled) {
    auto& fast = holder.Object().AddComponent<Holder>();
    Linear(holder, 1.0f, 1.0);
    TweenFloat(
        fast, [&] { return fast.value; }, [&](float v) { fast.value = v; }, 1.0f, 1.0,
        {.ease = Ease::Linear, .unscaled = true});
    Step();
    eng.SetTimeScale(0);
    Step();
    Step();
    Step();
    // Three frames at scale 0 leave the scaled tween at its first quarter, while the unscaled one
    // uses them to finish its second.
    EXPECT_FLOAT_EQ(holder.value, 0.25f);
    EXPECT_FLOAT_EQ(fast.value, 1.0f);
    eng.SetTimeScale(1);
    Step();
    EXPECT_FLOAT_EQ(holder.value, 0.5f) << "picks up where it stood";
    eng.SetTimeScale(2);
    Step();
    // At scale 2 a frame counts as half a second, which takes the value from 0.5 to the end in one
    // step.
    EXPECT_FLOAT_EQ(holder.value, 1.0f);
}

TEST_F(TweenTest, TheTweenUpdatedLastInAFrameWins) {
    // Both drive the same value; they step in creation order, so the later one wins
    // while it runs, and the earlier one writes again once the later has ended.
    Linear(holder, 8.0f, 2.0);  // +1 per frame of 0.25 s
    Step();
    ASSERT_FLOAT_EQ(holder.value, 1.0f);
    int laterDone = 0;
    // Begins at its first step from the 2 the earlier one has just written.
    Linear(holder, 0.0f, 0.5, [&] { ++laterDone; });
    Step();
    // The earlier tween writes 2, then the later one reads it as its start and covers half of the
    // way to 0, leaving 1.
    EXPECT_FLOAT_EQ(holder.value, 1.0f);
    Step();
    EXPECT_FLOAT_EQ(holder.value, 0.0f);
    EXPECT_EQ(laterDone, 1);
    Step();
    // This is the fourth frame of the earlier tween at 1 per frame. Its value comes from its own
    // start and elapsed time, so the later tween's writes haven't shifted it.
    EXPECT_FLOAT_EQ(holder.value, 4.0f) << "the earlier tween ran on underneath";
}

TEST_F(TweenTest, ATakeoverReadsTheValueLeftByTheRunningTween) {
    auto& page = scene.CreateObject("page");
    TweenLocalPosition(page, {100, 0, 0}, 1.0, {.ease = Ease::Linear});
    Step();
    Step();
    ASSERT_FLOAT_EQ(page.LocalPosition().x, 50.0f);
    TweenLocalPosition(page, {-100, 0, 0}, 0.5, {.ease = Ease::Linear});
    Step();
    // The first wrote 75, then the second began from 75 and moved half way to -100.
    EXPECT_FLOAT_EQ(page.LocalPosition().x, -12.5f);
    // Both tweens end in this frame. The first writes 100 and the second, created later, writes
    // -100 after it, so creation order decides the final value.
    Step();
    EXPECT_FLOAT_EQ(page.LocalPosition().x, -100.0f);
}

TEST_F(TweenTest, KillStopsWithoutCallbackAndCompleteJumpsToTheEnd) {
    int killedCalls = 0, completedCalls = 0;
    auto& other = holder.Object().AddComponent<Holder>();
    auto killed = Linear(holder, 1.0f, 1.0, [&] { ++killedCalls; });
    auto completed = Linear(other, 4.0f, 1.0, [&] { ++completedCalls; });
    Step();
    killed.Kill();
    // Complete writes the end value and runs the callback before it returns, as the checks that
    // follow are made without a Step.
    completed.Complete();
    EXPECT_FLOAT_EQ(other.value, 4.0f);
    EXPECT_EQ(completedCalls, 1);
    // Completing a tween that has already completed, or one that was killed, has to change
    // nothing: no second callback and no late write of the end value.
    completed.Complete();
    killed.Complete();
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_FLOAT_EQ(holder.value, 0.25f);
    EXPECT_EQ(killedCalls, 0);
    EXPECT_EQ(completedCalls, 1);
    EXPECT_TRUE(completed.IsComplete());
    EXPECT_FALSE(killed.IsComplete());
    EXPECT_FALSE(killed.IsActive());
}

TEST_F(TweenTest, CompleteOnAGoneTargetDoesNothing) {
    int calls = 0;
    auto tween = Linear(holder, 1.0f, 1.0, [&] { ++calls; });
    scene.Destroy(holder.Object());
    // No frame has run since the destruction, so Complete has to check the owner itself and can't
    // rely on the tween phase having dropped the tween.
    tween.Complete();
    EXPECT_EQ(holder.value, 0.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, KillTweensOfStopsOnlyThatOwner) {
    auto& other = holder.Object().AddComponent<Holder>();
    Linear(holder, 1.0f, 1.0);
    Linear(holder, 1.0f, 1.0);
    Linear(other, 1.0f, 1.0);
    // Both Holders sit on one object, so this shows that ownership is matched by component and not
    // by object.
    KillTweensOf(holder);
    Step();
    EXPECT_EQ(holder.value, 0.0f);
    EXPECT_FLOAT_EQ(other.value, 0.25f);
    EXPECT_EQ(ActiveTweenCount(), 1u);
}

TEST_F(TweenTest, DelayWaitsThenStartsFromTheValueAtThatMoment) {
    auto tween = Linear(holder, 10.0f, 1.0).SetDelay(0.5);
    Step();
    holder.value = 2;  // moved by someone else during the delay
    Step();
    EXPECT_EQ(holder.value, 2.0f) << "the delay has just ended: start value, no time run yet";
    Step();
    // The start value is read when the delay ends: 2 + (10 - 2) * 0.25 = 4. A start value taken at
    // creation would give 2.5.
    EXPECT_FLOAT_EQ(holder.value, 4.0f);
    EXPECT_TRUE(tween.IsActive());
}

TEST_F(TweenTest, FluentSettingsBeforeTheFirstStep) {
    int calls = 0;
    auto& other = holder.Object().AddComponent<Holder>();
    TweenFloat(
        other, [&] { return other.value; }, [&](float v) { other.value = v; }, 1.0f, 1.0)
        .SetEase(Ease::InQuad)
        .SetUnscaled()
        .OnComplete([&] { ++calls; });
    // With scaled time stopped, the tween can move only if SetUnscaled took effect. At half time
    // InQuad gives 0.5² = 0.25, where the default curve would give 0.75.
    eng.SetTimeScale(0);
    Step(0.25);
    Step(0.25);
    EXPECT_FLOAT_EQ(other.value, 0.25f);
    Step(0.25);
    Step(0.25);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, ColourChannelsMoveTogether) {
    Color color{1, 0, 0, 1};
    TweenColor(
        holder, [&] { return color; }, [&](const Color& c) { color = c; }, Color{0, 1, 0.5f, 0},
        1.0, {.ease = Ease::Linear});
    Step();
    Step();
    // Half way from (1, 0, 0, 1) to (0, 1, 0.5, 0). Each channel is interpolated by itself, alpha
    // included.
    EXPECT_FLOAT_EQ(color.r, 0.5f);
    EXPECT_FLOAT_EQ(color.g, 0.5f);
    EXPECT_FLOAT_EQ(color.b, 0.25f);
    EXPECT_FLOAT_EQ(color.a, 0.5f);
    Step();
    Step();
    EXPECT_EQ(color, (Color{0, 1, 0.5f, 0}));
}

TEST_F(TweenTest, AlphaAndFillGoThroughTheirAccessors) {
    float alpha = 1, fill = 0;
    TweenAlpha(
        holder, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.5);
    TweenFill(
        holder, [&] { return fill; }, [&](float f) { fill = f; }, 1.0f, 0.5);
    Step();
    EXPECT_NEAR(alpha, 0.25f, 1e-6f);  // ease-out quad at half time
    EXPECT_NEAR(fill, 0.75f, 1e-6f);
    Step();
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(fill, 1.0f);
}

TEST_F(TweenTest, FailingSetterEndsTheTweenAndTheFrameGoesOn) {
    int calls = 0;
    TweenFloat(
        holder, [] { return 0.0f; }, [](float) { throw std::runtime_error("setter broke"); }, 1.0f,
        1.0, {.onComplete = [&] { ++calls; }});
    // Created after the failing tween and therefore stepped after it. Its completion in the same
    // frame shows that one tween's exception doesn't cut off the rest of the phase.
    auto ok = Linear(holder.Object().AddComponent<Holder>(), 1.0f, 0.25);
    Step();
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "setter broke"));
    EXPECT_TRUE(ok.IsComplete());
    Step();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ActiveTweenCount(), 0u);
}

TEST_F(TweenTest, FailingCallbackIsLogged) {
    // Here the setter works and the callback throws. The error is logged, and the tween created
    // next still completes in the same frame.
    Linear(holder, 1.0f, 0.0, [] { throw std::runtime_error("callback broke"); });
    auto after = Linear(holder.Object().AddComponent<Holder>(), 1.0f, 0.0);
    Step();
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "callback broke"));
    EXPECT_TRUE(after.IsComplete());
}

TEST_F(TweenTest, UnownedTweenRuns) {
    float value = 0;
    // Without an owner nothing stops the tween when the captured variable goes away, so value has
    // to outlive it. It does here, because the single step covers the full 0.25 s.
    TweenFloat(
        TweenTarget::None(), [&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.25);
    Step();
    EXPECT_EQ(value, 1.0f);
}

// ---- interface controls ----

TEST_F(TweenTest, ImageTextAndCanvasGroupHelpers) {
    auto& o = scene.CreateObject("control");
    auto& rect = o.AddComponent<RectTransform>();
    auto& image = o.AddComponent<Image>();
    auto& group = o.AddComponent<CanvasGroup>();
    // The text sits on a child object, apart from the image, which shares its object with the rect
    // and the group.
    auto& label = scene.CreateObject("label", &o).AddComponent<Text>();
    const Color red{1, 0, 0, 1};
    image.SetColor(Color::White());
    image.SetFillAmount(0);
    label.SetColor(Color::Black());
    const TweenOptions linear{.ease = Ease::Linear};
    TweenColor(image, red, 0.5, linear);
    TweenColor(label, red, 0.5, linear);
    TweenFill(image, 1.0f, 0.5, linear);
    TweenAlpha(group, 0.0f, 0.5, linear);
    TweenLocalPosition(rect, {40, -20, 0}, 0.5, linear);
    Step();
    // One step is half of the 0.5 s duration, so white to red has its green and blue at 0.5. For
    // the label, black to red has its red channel at 0.5.
    EXPECT_EQ(image.GetColor(), (Color{1, 0.5f, 0.5f, 1}));
    EXPECT_EQ(label.GetColor(), (Color{0.5f, 0, 0, 1}));
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(rect.LocalPosition().x, 20.0f);
    // The tween sets the local position, but layout has its own anchored position. If that didn't
    // follow, the two would disagree about where the control stands.
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, -10.0f) << "anchored position kept in step";
    Step();
    EXPECT_EQ(image.GetColor(), red);
    EXPECT_EQ(label.GetColor(), red);
    EXPECT_EQ(image.FillAmount(), 1.0f);
    EXPECT_EQ(group.Alpha(), 0.0f);
    EXPECT_EQ(o.LocalPosition(), glm::vec3(40, -20, 0));
}

TEST_F(TweenTest, GraphicAlphaLeavesItsColourChannels) {
    auto& image = scene.CreateObject("image").AddComponent<Image>();
    image.SetColor({0.2f, 0.4f, 0.6f, 1});
    TweenAlpha(image, 0.0f, 0.5, {.ease = Ease::Linear});
    Step();
    // Only alpha moves, from 1 to 0.5 at half time; red, green and blue are compared exactly, so
    // they have to be written back unchanged.
    EXPECT_EQ(image.GetColor(), (Color{0.2f, 0.4f, 0.6f, 0.5f}));
}

TEST_F(TweenTest, ControlTweenStopsWithItsPage) {
    auto& page = scene.CreateObject("page");
    auto& bar = scene.CreateObject("bar", &page).AddComponent<Image>();
    auto keep = bar.shared_from_this();
    bar.SetFillAmount(0);
    int calls = 0;
    TweenFill(bar, 1.0f, 0.5, {.ease = Ease::Linear, .onComplete = [&] { ++calls; }});
    Step();
    // Destroys the parent, not the control that owns the tween. Destruction has to reach the child
    // for the bar to stop at 0.5, and keep makes it readable afterwards.
    scene.Destroy(page);
    Step();
    Step();
    EXPECT_FLOAT_EQ(bar.FillAmount(), 0.5f);
    EXPECT_EQ(calls, 0);
}

// ---- awaiting ----

TEST_F(TweenTest, AwaitingYieldsWhetherItCompleted) {
    std::vector<std::string> trace;
    // The parameters are taken by value, so the coroutine keeps its own copies across the
    // suspension. The captures live in the lambda object itself, which is why it is a named local
    // that outlives both tasks.
    auto run = [&](Tween tween, std::string name) -> Task<void> {
        const bool completed = co_await tween;
        trace.push_back(name + (completed ? ":completed" : ":stopped"));
    };
    auto& other = holder.Object().AddComponent<Holder>();
    auto a = run(Linear(holder, 1.0f, 0.5), "a");
    auto killed = Linear(other, 1.0f, 0.5);
    auto b = run(killed, "b");
    Step();
    killed.Kill();
    // Killing the tween doesn't resume its awaiter on the spot; that waits for the task phase of
    // the next frame. The task phase runs before the tween phase, which is why b is recorded a
    // frame ahead of a.
    EXPECT_TRUE(trace.empty());
    Step();  // a completes in this frame's tween phase
    EXPECT_EQ(trace, std::vector<std::string>{"b:stopped"});
    Step();  // and its awaiter resumes in the next frame's task phase
    EXPECT_EQ(trace, (std::vector<std::string>{"b:stopped", "a:completed"}));
    EXPECT_TRUE(a.IsDone());
    EXPECT_TRUE(b.IsDone());
}

TEST_F(TweenTest, AwaitCompletionTaskAndAlreadyEndedTween) {
    auto tween = Linear(holder, 1.0f, 0.0);
    Step();
    auto task = tween.AwaitCompletion();
    ASSERT_TRUE(task.IsDone()) << "an ended tween is awaited at once";
    // True means the tween completed; a stopped one would yield false.
    EXPECT_TRUE(task.Result());
}

TEST_F(TweenTest, AwaitCompletionCancelledByToken) {
    CancellationSource cts;
    auto task = Linear(holder, 1.0f, 10.0).AwaitCompletion(cts.Token());
    Step();
    // Cancelling finishes the task at once, with no Step in between, and the outcome surfaces as
    // an exception from Result instead of as false.
    cts.Cancel();
    ASSERT_TRUE(task.IsDone());
    EXPECT_THROW(task.Result(), OperationCanceled);
}

TEST_F(TweenTest, ShutdownEndsPendingAwaitsAndDropsTweens) {
    bool after = false;
    auto body = [&](Tween t) -> Task<void> {
        co_await t;
        after = true;
    };
    body(Linear(holder, 1.0f, 10.0)).Forget();
    Step();
    // Cancels the pending await, so the line after co_await never runs. A cancelled task that was
    // let go with Forget isn't logged as an exception.
    eng.Shutdown();
    EXPECT_FALSE(after) << "the await ends as cancelled";
    EXPECT_TRUE(log->Messages(LogLevel::Exception).empty());
}

TEST(TweenEngineTest, EachEngineHasItsOwnTweens) {
    ManualClock clock;
    float first = 0, second = 0;
    {
        // The tween functions take no engine argument, so the block makes sure this engine and its
        // tweens are gone before the next one is made.
        Engine a(clock);
        TweenFloat(
            TweenTarget::None(), [&] { return first; }, [&](float v) { first = v; }, 1.0f, 1.0);
        EXPECT_EQ(ActiveTweenCount(), 1u);
    }
    Engine b(clock);
    // Called explicitly because the count is read before any tween has been created on this
    // engine.
    InstallTweens(b);
    EXPECT_EQ(ActiveTweenCount(), 0u) << "a new engine starts with no tweens";
    TweenFloat(
        TweenTarget::None(), [&] { return second; }, [&](float v) { second = v; }, 1.0f, 0.0);
    clock.Advance(0.1);
    b.RunFrame();
    EXPECT_EQ(second, 1.0f);
    // Had the first engine's tween carried over, the 0.1 s frame would have moved this value off
    // 0.
    EXPECT_EQ(first, 0.0f);
}

}  // namespace
