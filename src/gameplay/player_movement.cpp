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
    Object().TranslateLocal({h * step, 0.0f, v * step});
}

}  // namespace app
