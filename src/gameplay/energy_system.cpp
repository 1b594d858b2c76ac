/*
 * Keeps an energy store that starts full on the first frame, is drained by one fixed cost per use
 * and is refilled up to its maximum.
 */
#include "gameplay/energy_system.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/type_registry.h"
#include "gameplay/saturating.h"

namespace app {

void EnergySystem::Describe(engine::TypeDescription<EnergySystem>& d) {
    d.Field("maxEnergy", &EnergySystem::maxEnergy)
        .Field("energyCostPerMine", &EnergySystem::energyCostPerMine);
}

void EnergySystem::OnFirstFrame() {
    energy = maxEnergy;
}

bool EnergySystem::UseEnergy() {
    // Exactly one cost is enough: 10 left at a cost of 10 succeeds and leaves 0.
    if (energy < energyCostPerMine) {
        engine::Log::Info("Not enough energy.");
        return false;
    }
    energy = SaturatingSub(energy, energyCostPerMine);
    engine::Log::Info("Energy used. Remaining: " + std::to_string(energy));
    return true;
}

void EnergySystem::RechargeEnergy(std::int32_t amount) {
    // At 90 of 100, recharging 30 gives 100, not 120.
    energy = std::min(maxEnergy, SaturatingAdd(energy, amount));
    engine::Log::Info("Energy recharged. Current: " + std::to_string(energy));
}

}  // namespace app
