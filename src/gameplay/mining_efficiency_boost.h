#pragma once

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/task.h"
#include "gameplay/miner.h"

namespace app {

// Doubles the scene's miner's speed for a while; boosts may overlap.
class MiningEfficiencyBoost : public engine::Component {
  public:
    // Seconds of game time.
    float boostDuration = 10.0f;
    // The first miner in the scene, taken on the first frame.
    engine::Ref<Miner> miner;

    void OnFirstFrame() override;
    // Doubles `miningSpeed` now and halves whatever it is then after `boostDuration`.
    void ActivateBoost();

    static void Describe(engine::TypeDescription<MiningEfficiencyBoost>& d);

  private:
    engine::Task<void> Boost();
};

}  // namespace app
