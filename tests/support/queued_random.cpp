/*
 * Floats and ints are drawn from separate queues, so neither kind shifts the other's order, while
 * both log to one shared list. A queued value is returned as is, even outside the bounds.
 */
#include "support/queued_random.h"

#include <sstream>

namespace app::testing {

float QueuedRandom::Range(float minInclusive, float maxInclusive) {
    std::ostringstream s;
    s << "float " << minInclusive << " " << maxInclusive;
    calls.push_back(s.str());
    if (floats.empty()) return minInclusive;
    const float v = floats.front();
    floats.pop_front();
    return v;
}

int QueuedRandom::Range(int minInclusive, int maxExclusive) {
    calls.push_back("int " + std::to_string(minInclusive) + " " + std::to_string(maxExclusive));
    if (ints.empty()) return minInclusive;
    const int v = ints.front();
    ints.pop_front();
    return v;
}

}  // namespace app::testing
