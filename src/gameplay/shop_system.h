#pragma once

#include <cstdint>

#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// The player's coins, spent on items.
class ShopSystem : public engine::Component {
  public:
    std::int32_t playerCoins = 0;

    void BuyItem(std::int32_t cost);

    static void Describe(engine::TypeDescription<ShopSystem>& d);
};

}  // namespace app
