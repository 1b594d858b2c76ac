/*
 * Draws floats and integers from a Mersenne Twister engine; the shared default source is built on
 * first use and seeded from the system's random device.
 */
#include "common/random_source.h"

#include <cmath>
#include <limits>
#include <utility>

namespace app {

MersenneRandomSource::MersenneRandomSource() : engine_(std::random_device{}()) {}

float MersenneRandomSource::Range(float minInclusive, float maxInclusive) {
    if (minInclusive > maxInclusive) std::swap(minInclusive, maxInclusive);
    if (minInclusive == maxInclusive) return minInclusive;
    // The distribution leaves out its upper end; widen it by one step so both ends count.
    std::uniform_real_distribution<float> d(
        minInclusive, std::nextafter(maxInclusive, std::numeric_limits<float>::max()));
    const float v = d(engine_);
    // Rounding can land on the widened end, so a draw just above 1 for the range 0 to 1 comes back
    // as 1.
    return v > maxInclusive ? maxInclusive : v;
}

int MersenneRandomSource::Range(int minInclusive, int maxExclusive) {
    // An empty range such as 3 to 3 gives 3 without advancing the engine.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(engine_);
}

RandomSource& DefaultRandomSource() {
    static MersenneRandomSource source;
    return source;
}

}  // namespace app
