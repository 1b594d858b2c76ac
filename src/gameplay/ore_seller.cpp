/*
 * Turns the whole ore count of the scene's first miner into a logged coin total; selling relies on
 * the first frame having bound the miner.
 */
#include "gameplay/ore_seller.h"

#include <string>

#include "common/wiring.h"
#include "engine/log.h"
#include "engine/type_registry.h"
#include "gameplay/saturating.h"

namespace app {

void OreSeller::Describe(engine::TypeDescription<OreSeller>& d) {
    d.Field("orePrice", &OreSeller::orePrice);
}

void OreSeller::OnFirstFrame() {
    miner = GetScene().FindFirst<Miner>();
}

void OreSeller::SellOre() {
    ReportEscapes([&] {
        Miner& m = miner.Checked();
        if (m.oreCount <= 0) {
            engine::Log::Info("No ore to sell.");
            return;
        }
        // The total is worked out before the count is cleared: 7 ore at price 5 logs 35.
        engine::Log::Info("Ore sold for: " + std::to_string(SaturatingMul(m.oreCount, orePrice)) +
                          " coins.");
        m.oreCount = 0;
    });
}

}  // namespace app
