/*
 * Spends ore on the miner of the same object: the first frame stores the reference, and each
 * upgrade goes through it to change the miner's ore and speed.
 */
#include "gameplay/upgrade_system.h"

#include "common/wiring.h"
#include "engine/log.h"
#include "engine/type_registry.h"
#include "gameplay/saturating.h"

namespace app {

void UpgradeSystem::Describe(engine::TypeDescription<UpgradeSystem>& d) {
    d.Field("upgradeCost", &UpgradeSystem::upgradeCost)
        .Field("miningSpeedBonus", &UpgradeSystem::miningSpeedBonus);
}

void UpgradeSystem::OnFirstFrame() {
    miner = GetComponent<Miner>();
}

void UpgradeSystem::UpgradeMiningSpeed() {
    ReportEscapes([&] {
        Miner& m = miner.Checked();
        if (m.oreCount < upgradeCost) {
            engine::Log::Info("Not enough ore to upgrade.");
            return;
        }
        // The test above has covered the cost: 12 ore at cost 10 leaves 2, and exactly 10 leaves
        // 0.
        m.oreCount = SaturatingSub(m.oreCount, upgradeCost);
        m.miningSpeed = SaturatingAdd(m.miningSpeed, miningSpeedBonus);
        engine::Log::Info("Mining speed upgraded!");
    });
}

}  // namespace app
