/*
 * Spends from a single coin balance: a cost above it is refused with a log line, otherwise it is
 * deducted and the rest logged.
 */
#include "gameplay/shop_system.h"

#include <string>

#include "engine/log.h"
#include "engine/type_registry.h"
#include "gameplay/saturating.h"

namespace app {

void ShopSystem::Describe(engine::TypeDescription<ShopSystem>& d) {
    d.Field("playerCoins", &ShopSystem::playerCoins);
}

void ShopSystem::BuyItem(std::int32_t cost) {
    // A cost equal to the balance passes: 25 coins buy an item at 25 and leave 0.
    if (playerCoins < cost) {
        engine::Log::Info("Not enough coins to buy this item.");
        return;
    }
    playerCoins = SaturatingSub(playerCoins, cost);
    engine::Log::Info("Item purchased. Remaining coins: " + std::to_string(playerCoins));
}

}  // namespace app
