/*
 * Reads and sleeps on the steady clock, and paces stepped time so that it does not run ahead of a
 * real clock.
 */
#include "engine/clock.h"

#include <chrono>
#include <thread>

namespace engine {

double MonotonicClock::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void MonotonicClock::SleepFor(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

FixedStepClock::FixedStepClock(Clock& real, double step)
    : real_(real), step_(step), origin_(real.Now()) {}

void FixedStepClock::BeginFrame() {
    now_ += step_;
    // With a step of 0.1, frame three at 0.25 real seconds sleeps 0.05; a late frame does not
    // sleep.
    const double ahead = now_ - (real_.Now() - origin_);
    if (ahead > 0) real_.SleepFor(ahead);
}

}  // namespace engine
