/*
 * Turns a count of failed loads into a capped, doubling wait.
 */
#include "ads/admob/request_retry_delayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"

namespace app {

RequestRetryDelayer::RequestRetryDelayer(std::int32_t maxRetryAttempt)
    : MaxRetryAttempt(maxRetryAttempt) {}

std::int64_t RequestRetryDelayer::NextDelayMilliseconds() {
    // Saturates rather than overflowing after billions of failures.
    if (_retryAttempt < std::numeric_limits<std::int32_t>::max()) ++_retryAttempt;
    // Only the exponent is capped while the count runs on: with a maximum of 3, the fifth failure
    // gives min(3, 5) = 3, so 8000 ms.
    const std::int32_t exponent = std::min(MaxRetryAttempt, _retryAttempt);
    return static_cast<std::int64_t>(std::pow(2.0, static_cast<double>(exponent)) * 1000.0);
}

engine::Task<void> RequestRetryDelayer::Wait() {
    // Counted before suspending; no member is read afterwards.
    const std::int64_t milliseconds = NextDelayMilliseconds();
    co_await engine::RealDelay(static_cast<double>(milliseconds) / 1000.0);
}

}  // namespace app
