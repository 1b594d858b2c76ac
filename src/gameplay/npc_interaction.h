#pragma once

#include <string>

#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// A character the player can talk to.
class NPCInteraction : public engine::Component {
  public:
    std::string npcName;

    void Interact();

    static void Describe(engine::TypeDescription<NPCInteraction>& d);
};

}  // namespace app
