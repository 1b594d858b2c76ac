#include "ads/ads_timer.h"

#include <cmath>

#include "engine/engine.h"

namespace app {

AdsTimer::AdsTimer(float timeToDelay) : _timeToDelay(timeToDelay) {}

std::int64_t AdsTimer::DelayMilliseconds(float seconds) {
    const float product = seconds * 1000.0f;
    // Negative or not-a-number lengths mean no cool-down; absurd ones are capped rather than
    // overflowing the conversion.
    if (!(product > 0.0f)) return 0;
    constexpr float kMax = 2147483647.0f;
    if (product >= kMax) return 2147483647;
    return static_cast<std::int64_t>(product);
}

bool AdsTimer::IsTimerEnd() const {
    return engine::Time::RealSinceStart() >= _deadline;
}

void AdsTimer::StartTimer() {
    _deadline = engine::Time::RealSinceStart() +
                static_cast<double>(DelayMilliseconds(_timeToDelay)) / 1000.0;
}

}  // namespace app
