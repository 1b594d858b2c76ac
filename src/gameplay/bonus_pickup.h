#pragma once

#include <string>

#include "engine/describe.h"
#include "engine/physics.h"
#include "engine/scene.h"

namespace app {

// A pickup the player collects by walking into its trigger volume; it then disappears.
class BonusPickup : public engine::Component {
  public:
    std::string bonusType;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeDescription<BonusPickup>& d);
};

}  // namespace app
