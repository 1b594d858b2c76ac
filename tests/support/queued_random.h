#pragma once

#include <deque>
#include <string>
#include <vector>

#include "common/random_source.h"

namespace app::testing {

// Draws handed out in order; with none left the lower bound. Each call is recorded.
class QueuedRandom : public RandomSource {
  public:
    float Range(float minInclusive, float maxInclusive) override;
    int Range(int minInclusive, int maxExclusive) override;

    std::deque<float> floats;
    std::deque<int> ints;
    std::vector<std::string> calls;  // "float 1.5 2", "int 25 90"
};

}  // namespace app::testing
