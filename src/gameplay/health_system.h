#pragma once

#include <cstdint>

#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// The player's health; it has no lower bound, so every hit after death reports death again.
class HealthSystem : public engine::Component {
  public:
    std::int32_t maxHealth = 100;
    // Set to `maxHealth` on the first frame.
    std::int32_t currentHealth = 0;

    void OnFirstFrame() override;
    void TakeDamage(std::int32_t damage);

    static void Describe(engine::TypeDescription<HealthSystem>& d);
};

}  // namespace app
