#include "gameplay/player_movement.h"

#include "engine/engine.h"
#include "engine/type_registry.h"
#include "engine/ui/input.h"

namespace app {

void PlayerMovement::Describe(engine::TypeDescription<PlayerMovement>& d) {
    d.Field("speed", &PlayerMovement::speed);
}

void PlayerMovement::OnFrame() {
    const engine::Input* input = engine::Input::TryCurrent();
    if (!input) return;
    const float h = input->GetAxis("Horizontal");
    const float v = input->GetAxis("Vertical");
    const float step = speed * static_cast<float>(engine::Time::DeltaTime());
    if (h == 0.0f && v == 0.0f) return;
    // In world units along the object's own axes, as the enemy's chase moves: a scaled parent
    // must not stretch the walk.
    engine::SceneObject& self = Object();
    self.SetWorldPosition(self.WorldPosition() +
                          self.WorldRotation() * glm::vec3(h * step, 0.0f, v * step));
}

}  // namespace app
