/*
 * Counts a tool's remaining uses down from maxDurability and refuses further use at zero, logging
 * each outcome.
 */
#include "gameplay/tool_durability.h"

#include <string>

#include "engine/log.h"
#include "engine/type_registry.h"

namespace app {

void ToolDurability::Describe(engine::TypeDescription<ToolDurability>& d) {
    d.Field("maxDurability", &ToolDurability::maxDurability);
}

void ToolDurability::OnFirstFrame() {
    currentDurability = maxDurability;
}

void ToolDurability::UseTool() {
    if (currentDurability <= 0) {
        engine::Log::Info("Tool is broken!");
        return;
    }
    // With a maximum of 100, the hundredth use logs 0 and the next one finds the tool broken.
    --currentDurability;
    engine::Log::Info("Tool used. Remaining durability: " + std::to_string(currentDurability));
}

}  // namespace app
