#pragma once

#include <cstdint>

#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// Mines ore on every press of the space key.
class Miner : public engine::Component {
  public:
    std::int32_t oreCount = 0;
    // Ore per stroke.
    std::int32_t miningSpeed = 1;

    void OnFrame() override;
    void MineOre();

    static void Describe(engine::TypeDescription<Miner>& d);
};

}  // namespace app
