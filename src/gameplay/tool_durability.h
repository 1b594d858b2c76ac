#pragma once

#include <cstdint>

#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// A tool that wears by one with every use until it breaks.
class ToolDurability : public engine::Component {
  public:
    std::int32_t maxDurability = 100;
    // Set to `maxDurability` on the first frame.
    std::int32_t currentDurability = 0;

    void OnFirstFrame() override;
    void UseTool();

    static void Describe(engine::TypeDescription<ToolDurability>& d);
};

}  // namespace app
