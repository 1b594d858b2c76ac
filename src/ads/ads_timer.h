#pragma once

#include <cstdint>
#include <limits>

namespace app {

// The cool-down between full-screen ads, on real time (the engine's unscaled clock), so a
// time scale of 0 does not hold it back. Starts in the ended state.
class AdsTimer {
  public:
    explicit AdsTimer(float timeToDelay);

    // The current delay has completed.
    bool IsTimerEnd() const;
    // Replaces the current delay with a new one of the cool-down length.
    void StartTimer();

    // The cool-down length in whole milliseconds: seconds × 1000 as a float, truncated.
    static std::int64_t DelayMilliseconds(float seconds);
    float TimeToDelay() const { return _timeToDelay; }

  private:
    float _timeToDelay;
    // Real seconds since the engine started at which the current delay completes.
    double _deadline = -std::numeric_limits<double>::infinity();
};

}  // namespace app
