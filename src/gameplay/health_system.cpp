/*
 * Starts health at its maximum on the first frame, then subtracts each hit and logs the result.
 */
#include "gameplay/health_system.h"

#include <string>

#include "engine/log.h"
#include "engine/type_registry.h"
#include "gameplay/saturating.h"

namespace app {

void HealthSystem::Describe(engine::TypeDescription<HealthSystem>& d) {
    d.Field("maxHealth", &HealthSystem::maxHealth);
}

void HealthSystem::OnFirstFrame() {
    currentHealth = maxHealth;
}

void HealthSystem::TakeDamage(std::int32_t damage) {
    currentHealth = SaturatingSub(currentHealth, damage);
    engine::Log::Info("Health: " + std::to_string(currentHealth));
    // Zero already counts as dead: a hit of 100 on 100 health reports it.
    if (currentHealth <= 0) engine::Log::Info("Player is dead.");
}

}  // namespace app
