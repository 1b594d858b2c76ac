/*
 * Checks the real-time cool-down behind ads: the conversion of seconds to milliseconds, and the
 * timer's state as frames run. A manual clock moves only when a test calls Step, so each elapsed
 * time is exact. A timer reports ended before its first start, not ended while its delay runs, and
 * ended again after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ads/ads_timer.h"
#include "engine/engine.h"

using namespace app;

namespace {

TEST(AdsTimerMillisecondsTest, ProductIsAFloatTruncatedTowardZero) {
    struct Case {
        float seconds;
        std::int64_t ms;
    };
    const Case cases[] = {
        {5.0f, 5000},
        {0.0f, 0},
        {0.0015f, 1},     // 1.5 ms
        {2.9999f, 2999},  // 2999.9 ms
        {0.1f, 100},      // 0.1f × 1000 rounds to exactly 100 in float
        {-1.0f, 0},       // no negative cool-down
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e30f, 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AdsTimer::DelayMilliseconds(c.seconds), c.ms) << c.seconds;
    }
}

class AdsTimerTest : public ::testing::Test {
  protected:
    void Step(double seconds) {
        clock.Advance(seconds);
        eng.RunFrame();
    }
    // Declared before the engine because the engine is constructed from it.
    engine::ManualClock clock;
    engine::Engine eng{clock};
};

TEST_F(AdsTimerTest, StartsEndedAndEndsAfterItsLengthOfRealTime) {
    AdsTimer timer(1.5f);
    EXPECT_TRUE(timer.IsTimerEnd());
    timer.StartTimer();
    EXPECT_FALSE(timer.IsTimerEnd());
    // A time scale of zero must not stop the timer. The steps add up to 1.25 s, short of 1.5, and
    // the last 0.25 reaches it exactly.
    eng.SetTimeScale(0);
    Step(1.0);
    Step(0.25);
    EXPECT_FALSE(timer.IsTimerEnd());
    Step(0.25);
    EXPECT_TRUE(timer.IsTimerEnd());
}

TEST_F(AdsTimerTest, LongFrameCountsInFull) {
    AdsTimer timer(3.0f);
    timer.StartTimer();
    Step(10.0);  // beyond the frame delta clamp: real time is not clamped
    EXPECT_TRUE(timer.IsTimerEnd());
}

TEST_F(AdsTimerTest, RestartReplacesARunningDelay) {
    AdsTimer timer(2.0f);
    timer.StartTimer();
    Step(1.5);
    // The second start at 1.5 s moves the end to 3.5 s, so the timer still runs at 3.0 s, when the
    // first delay would be over.
    timer.StartTimer();
    Step(1.5);
    EXPECT_FALSE(timer.IsTimerEnd());
    Step(0.5);
    EXPECT_TRUE(timer.IsTimerEnd());
}

TEST_F(AdsTimerTest, ZeroLengthHasEndedWhenItStarts) {
    AdsTimer timer(0.0f);
    timer.StartTimer();
    EXPECT_TRUE(timer.IsTimerEnd());
}

}  // namespace
