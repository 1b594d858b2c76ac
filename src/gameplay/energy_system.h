#pragma once

#include <cstdint>

#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// Energy spent per mining stroke and recharged up to a maximum.
class EnergySystem : public engine::Component {
  public:
    std::int32_t maxEnergy = 100;
    // Set to `maxEnergy` on the first frame.
    std::int32_t energy = 0;
    std::int32_t energyCostPerMine = 10;

    void OnFirstFrame() override;
    // False (and "Not enough energy.") when less than one stroke's cost is left.
    bool UseEnergy();
    void RechargeEnergy(std::int32_t amount);

    static void Describe(engine::TypeDescription<EnergySystem>& d);
};

}  // namespace app
