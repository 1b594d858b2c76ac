#include "gameplay/bonus_pickup.h"

#include "engine/log.h"
#include "engine/type_registry.h"

namespace app {

void BonusPickup::Describe(engine::TypeDescription<BonusPickup>& d) {
    d.Field("bonusType", &BonusPickup::bonusType);
}

void BonusPickup::OnTriggerEnter(engine::Collider& other) {
    if (other.Object().Tag() != "Player") return;
    // Two player colliders entering in one step collect it once.
    if (!Object().IsLive()) return;
    engine::Log::Info("Picked up bonus: " + bonusType);
    GetScene().Destroy(Object());
}

}  // namespace app
