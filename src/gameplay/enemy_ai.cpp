/*
 * Each frame moves the object one step along the straight line to its target; the step is speed
 * times the frame's game time.
 */
#include "gameplay/enemy_ai.h"

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "engine/type_registry.h"

namespace app {

void EnemyAI::Describe(engine::TypeDescription<EnemyAI>& d) {
    d.Field("target", &EnemyAI::target).Field("speed", &EnemyAI::speed);
}

glm::vec3 EnemyAI::MoveTowards(glm::vec3 from, glm::vec3 to, float maxDistance) {
    const glm::vec3 delta = to - from;
    const float distance = glm::length(delta);
    // The zero test keeps a negative maxDistance from dividing by zero when both points coincide.
    // From x 0 to x 10 with 0.5 allowed, the result is x 0.5.
    if (distance <= maxDistance || distance == 0.0f) return to;
    return from + delta / distance * maxDistance;
}

void EnemyAI::OnFrame() {
    // A target on its way out (destroyed this frame) is no longer chased.
    engine::SceneObject* goal = target.Get();
    if (!goal || !goal->IsLive()) return;
    const float step = speed * static_cast<float>(engine::Time::DeltaTime());
    Object().SetWorldPosition(MoveTowards(Object().WorldPosition(), goal->WorldPosition(), step));
}

}  // namespace app
