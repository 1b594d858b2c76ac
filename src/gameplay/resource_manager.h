#pragma once

#include <cstdint>
#include <string>

#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// Wood and stone stocks.
class ResourceManager : public engine::Component {
  public:
    std::int32_t wood = 0;
    std::int32_t stone = 0;

    // "wood" and "stone" add to their stock; any type is logged.
    void CollectResource(const std::string& type, std::int32_t amount);

    static void Describe(engine::TypeDescription<ResourceManager>& d);
};

}  // namespace app
