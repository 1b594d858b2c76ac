#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/script.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

constexpr double kStep = 1.0 / 60;

// A machine's real time: each frame's work takes `frameCost` seconds, and sleeping passes the
// time slept.
class Machine : public Clock {
  public:
    double Now() const override { return now; }
    void SleepFor(double seconds) override {
        if (seconds <= 0) return;
        slept += seconds;
        now += seconds;
    }
    double now = 1000.0;
    double slept = 0;
    double frameCost = 0;
};

// A script holds a key for half a second while the game walks by its frame time, as the mining
// walk does; returns how far it walked (in seconds of walking).
double Walk(Machine& machine, bool fixedStep) {
    std::unique_ptr<FixedStepClock> fixed;
    if (fixedStep) fixed = std::make_unique<FixedStepClock>(machine, kStep);
    Engine eng{fixed ? static_cast<Clock&>(*fixed) : machine};
    UiSystem ui{eng};
    UiDriver driver{eng.GetScene(), ui.GetInput()};
    ScriptRunner script(eng, driver, "");
    bool held = false;
    double walked = 0;
    script.AddVerb("hold", [&](const auto&) { held = true; });
    script.AddVerb("release", [&](const auto&) { held = false; });
    script.LoadText("frames 2\nhold\nwait 0.5\nrelease\nframes 2\n");
    script.Install();
    eng.AddSystem(Phase::Physics, [&] {
        if (held) walked += eng.DeltaTime();
        machine.now += machine.frameCost;
    });
    for (int i = 0; i < 10000 && !script.Finished(); ++i) eng.RunFrame();
    EXPECT_TRUE(script.Finished());
    return walked;
}

TEST(FixedStepClockTest, AWalkCoversTheSameGroundHoweverLongTheFramesTake) {
    ScopedLogSink log;
    Machine fast;
    const double reference = Walk(fast, true);
    EXPECT_NEAR(reference, 0.5, kStep + 1e-9);
    for (const double cost : {0.004, 0.05, 0.4, 2.0}) {
        SCOPED_TRACE(cost);
        Machine slow;
        slow.frameCost = cost;
        EXPECT_DOUBLE_EQ(Walk(slow, true), reference);
    }
}

TEST(FixedStepClockTest, TheMachinesOwnClockWalksAsFarAsItsFramesHappenToFall) {
    // What the fixed step is for: a real-time wait over frames longer than the engine's clamp
    // ends a frame early or late, and each frame walks at most the clamp.
    ScopedLogSink log;
    for (const double cost : {0.4, 2.0}) {
        SCOPED_TRACE(cost);
        Machine slow;
        slow.frameCost = cost;
        EXPECT_GT(std::abs(Walk(slow, false) - 0.5), kStep);
    }
}

TEST(FixedStepClockTest, ItNeverRunsAheadOfRealTime) {
    Machine machine;
    FixedStepClock clock(machine, kStep);
    // Frames that take no time sleep until their step has passed.
    for (int i = 0; i < 60; ++i) clock.BeginFrame();
    EXPECT_NEAR(clock.Now(), 1.0, 1e-9);
    EXPECT_NEAR(machine.slept, 1.0, 1e-9);
    // Slow frames do not sleep, and time still moves by one step a frame.
    machine.slept = 0;
    for (int i = 0; i < 60; ++i) {
        machine.now += 0.5;
        clock.BeginFrame();
    }
    EXPECT_NEAR(clock.Now(), 2.0, 1e-9);
    EXPECT_EQ(machine.slept, 0);
}

}  // namespace
