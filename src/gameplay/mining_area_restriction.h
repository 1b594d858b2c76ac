#pragma once

#include <glm/glm.hpp>

#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// A round area in which mining is allowed.
class MiningAreaRestriction : public engine::Component {
  public:
    glm::vec3 center{0.0f};
    float radius = 0.0f;

    // The edge counts as inside.
    bool IsWithinArea(glm::vec3 position) const;

    static void Describe(engine::TypeDescription<MiningAreaRestriction>& d);
};

}  // namespace app
