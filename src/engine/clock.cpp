/*
 * Reads the steady clock in seconds and sleeps the calling thread, returning at once for zero or
 * negative times.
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

}  // namespace engine
