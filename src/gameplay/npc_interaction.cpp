/*
 * Logs one line with the character's name on each Interact call and keeps no other state.
 */
#include "gameplay/npc_interaction.h"

#include "engine/log.h"
#include "engine/type_registry.h"

namespace app {

void NPCInteraction::Describe(engine::TypeDescription<NPCInteraction>& d) {
    d.Field("npcName", &NPCInteraction::npcName);
}

void NPCInteraction::Interact() {
    engine::Log::Info("Talking to " + npcName);
}

}  // namespace app
