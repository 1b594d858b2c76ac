#pragma once

#include <cstdint>

#include "engine/describe.h"
#include "engine/scene.h"
#include "gameplay/miner.h"

namespace app {

// Trades ore for mining speed on the miner of the same object.
class UpgradeSystem : public engine::Component {
  public:
    std::int32_t upgradeCost = 10;
    std::int32_t miningSpeedBonus = 1;
    // Taken on the first frame.
    engine::Ref<Miner> miner;

    void OnFirstFrame() override;
    void UpgradeMiningSpeed();

    static void Describe(engine::TypeDescription<UpgradeSystem>& d);
};

}  // namespace app
