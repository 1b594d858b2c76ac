#pragma once

#include <cstdint>

#include "engine/task.h"

namespace app {

// The growing delay an AdMob unit waits after a failed load: 2^min(attempt, max) seconds of
// real time, so 2, 4, 8, 8, ... with a cap of 3. The cap limits the wait, not the retries.
class RequestRetryDelayer {
  public:
    explicit RequestRetryDelayer(std::int32_t maxRetryAttempt);

    // Counts one more failed load and waits its delay on real time.
    engine::Task<void> Wait();
    // Back to the first delay, after a successful load.
    void Reset() { _retryAttempt = 0; }

    // Counts one more failed load and returns its delay: the power in double precision,
    // times 1000, truncated to whole milliseconds.
    std::int64_t NextDelayMilliseconds();
    std::int32_t RetryAttempt() const { return _retryAttempt; }

    const std::int32_t MaxRetryAttempt;

  private:
    std::int32_t _retryAttempt = 0;
};

}  // namespace app
