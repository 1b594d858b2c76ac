/*
 * Keeps two stock counters, wood and stone, that stop at the 32-bit limits instead of wrapping.
 */
#include "gameplay/resource_manager.h"

#include "engine/log.h"
#include "engine/type_registry.h"
#include "gameplay/saturating.h"

namespace app {

void ResourceManager::Describe(engine::TypeDescription<ResourceManager>& d) {
    d.Field("wood", &ResourceManager::wood).Field("stone", &ResourceManager::stone);
}

void ResourceManager::CollectResource(const std::string& type, std::int32_t amount) {
    if (type == "wood") {
        wood = SaturatingAdd(wood, amount);
    } else if (type == "stone") {
        stone = SaturatingAdd(stone, amount);
    }
    // Logs the requested amount, not the new stock: 5 wood on top of 10 logs 5.
    engine::Log::Info(type + " collected: " + std::to_string(amount));
}

}  // namespace app
