#pragma once

#include <cstdint>

#include "engine/describe.h"
#include "engine/scene.h"
#include "gameplay/miner.h"

namespace app {

// Sells all of the miner's ore at a fixed price; the coins are only reported, not credited.
class OreSeller : public engine::Component {
  public:
    std::int32_t orePrice = 5;
    // The first miner in the scene, taken on the first frame.
    engine::Ref<Miner> miner;

    void OnFirstFrame() override;
    void SellOre();

    static void Describe(engine::TypeDescription<OreSeller>& d);
};

}  // namespace app
