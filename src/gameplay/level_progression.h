#pragma once

#include <cstdint>

#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// Experience that raises the level by one when it reaches the threshold.
class LevelProgression : public engine::Component {
  public:
    std::int32_t level = 1;
    std::int32_t experience = 0;
    std::int32_t experienceToNextLevel = 100;

    // At most one level per call; the excess experience is dropped.
    void GainExperience(std::int32_t amount);

    static void Describe(engine::TypeDescription<LevelProgression>& d);
};

}  // namespace app
