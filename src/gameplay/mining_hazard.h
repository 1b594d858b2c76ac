#pragma once

#include <cstdint>
#include <string>

#include "engine/describe.h"
#include "engine/physics.h"
#include "engine/scene.h"

namespace app {

// Hurts the player each time it walks into the hazard's trigger volume.
class MiningHazard : public engine::Component {
  public:
    std::int32_t damage = 10;
    std::string hazardType;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeDescription<MiningHazard>& d);
};

}  // namespace app
