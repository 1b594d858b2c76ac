#pragma once

#include <cstdint>
#include <random>

namespace app {

// Where the app's random draws come from; bound in the container so tests can fix them.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // A float between the two bounds, both included (bounds in either order).
    virtual float Range(float minInclusive, float maxInclusive) = 0;
    // An integer from `minInclusive` up to but not including `maxExclusive`; `minInclusive`
    // when the range is empty.
    virtual int Range(int minInclusive, int maxExclusive) = 0;
};

class MersenneRandomSource : public RandomSource {
  public:
    MersenneRandomSource();
    explicit MersenneRandomSource(std::uint32_t seed) : engine_(seed) {}

    float Range(float minInclusive, float maxInclusive) override;
    int Range(int minInclusive, int maxExclusive) override;

  private:
    std::mt19937 engine_;
};

// The process-wide source used when the container has none bound.
RandomSource& DefaultRandomSource();

}  // namespace app
