#pragma once

#include <cstdint>
#include <vector>

#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// A fixed number of slots holding item ids; 0 marks an empty slot.
class Inventory : public engine::Component {
  public:
    std::int32_t maxSlots = 10;
    // `maxSlots` empty slots, made on the first frame.
    std::vector<std::int32_t> items;

    void OnFirstFrame() override;
    // Puts the id into the first empty slot; false and "Inventory Full" when there is none.
    bool AddItem(std::int32_t itemID);

    static void Describe(engine::TypeDescription<Inventory>& d);
};

}  // namespace app
