#include "gameplay/mining_efficiency_boost.h"

#include "engine/engine.h"
#include "engine/type_registry.h"
#include "gameplay/saturating.h"

namespace app {

void MiningEfficiencyBoost::Describe(engine::TypeDescription<MiningEfficiencyBoost>& d) {
    d.Field("boostDuration", &MiningEfficiencyBoost::boostDuration);
}

void MiningEfficiencyBoost::OnFirstFrame() {
    miner = GetScene().FindFirst<Miner>();
}

void MiningEfficiencyBoost::ActivateBoost() {
    // Nobody awaits the boost: an error in it goes to the app-wide handler.
    Boost().Forget();
}

engine::Task<void> MiningEfficiencyBoost::Boost() {
    Miner& boosted = miner.Checked();
    boosted.miningSpeed = SaturatingMul(boosted.miningSpeed, 2);
    co_await engine::Delay(boostDuration);
    // Like any routine of a component, the boost ends with its object.
    if (!IsLive()) co_return;
    // Integer division truncates toward zero: 3 becomes 1, -3 becomes -1.
    miner->miningSpeed /= 2;
}

}  // namespace app
