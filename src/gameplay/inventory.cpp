/*
 * Stores item ids in a slot list sized once on the first frame; adding scans from slot 0, so the
 * lowest empty slot is filled first.
 */
#include "gameplay/inventory.h"

#include <string>

#include "common/wiring.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "engine/type_registry.h"

namespace app {

void Inventory::Describe(engine::TypeDescription<Inventory>& d) {
    d.Field("maxSlots", &Inventory::maxSlots);
}

void Inventory::OnFirstFrame() {
    items.assign(maxSlots > 0 ? static_cast<std::size_t>(maxSlots) : 0, 0);
}

bool Inventory::AddItem(std::int32_t itemID) {
    // Lives outside the lambda because a return in there ends only the lambda; a throw leaves it
    // false.
    bool added = false;
    ReportEscapes([&] {
        for (std::int32_t i = 0; i < maxSlots; ++i) {
            // Slots exist from the first frame; more slots authored later have no storage.
            if (static_cast<std::size_t>(i) >= items.size()) {
                // With 10 full slots and maxSlots raised to 12, the next item throws at i = 10.
                throw engine::IndexError("Inventory has no slot " + std::to_string(i));
            }
            if (items[static_cast<std::size_t>(i)] == 0) {
                items[static_cast<std::size_t>(i)] = itemID;
                engine::Log::Info("Item added: " + std::to_string(itemID));
                added = true;
                return;
            }
        }
        engine::Log::Info("Inventory Full");
    });
    return added;
}

}  // namespace app
