/*
 * Turns a trigger contact by an object tagged "Player" into damage on the first HealthSystem found
 * in the scene, then logs the hazard's type.
 */
#include "gameplay/mining_hazard.h"

#include "common/wiring.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "engine/type_registry.h"
#include "gameplay/health_system.h"

namespace app {

void MiningHazard::Describe(engine::TypeDescription<MiningHazard>& d) {
    d.Field("damage", &MiningHazard::damage).Field("hazardType", &MiningHazard::hazardType);
}

void MiningHazard::OnTriggerEnter(engine::Collider& other) {
    if (other.Object().Tag() != "Player") return;
    ReportEscapes([&] {
        HealthSystem* health = GetScene().FindFirst<HealthSystem>();
        // A scene without a HealthSystem ends the handler here, before the log line claims a hit.
        if (!health)
            throw engine::NullReferenceError("MiningHazard found no HealthSystem in the scene");
        health->TakeDamage(damage);
        engine::Log::Info("Hit by " + hazardType);
    });
}

}  // namespace app
