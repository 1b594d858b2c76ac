#pragma once

#include <cstdint>
#include <functional>

namespace app {

// The outcome of one attempt to show a full-screen ad.
enum class AdsResult : std::int32_t {
    Watched = 0,     // shown and finished with; the only result that starts the cool-down
    NotWatched = 1,  // ended without being watched; no source reports it
    NotReady = 2,    // nothing was shown
    Error = 3,       // a loaded ad failed to display
};

const char* ToString(AdsResult result);

// What a show operation reports to its caller. May be empty: nothing is then reported.
using AdsResultCallback = std::function<void(AdsResult)>;

// Calls `callback` with `result` unless it is empty.
inline void Report(const AdsResultCallback& callback, AdsResult result) {
    if (callback) callback(result);
}

}  // namespace app
