#pragma once

#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// Walks its object along its own x and z axes with the "Horizontal" and "Vertical" axes, in
// world units whatever its parent's scale.
class PlayerMovement : public engine::Component {
  public:
    // Units per second of game time.
    float speed = 5.0f;

    void OnFrame() override;

    static void Describe(engine::TypeDescription<PlayerMovement>& d);
};

}  // namespace app
