#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/describe.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace app {

// How a world object looks on the top-down map: a coloured box or disc with a label.
class MapShape : public engine::Component {
  public:
    engine::Color color = engine::Color::White();
    // Width along x and depth along z, in world units.
    glm::vec2 size{1.0f, 1.0f};
    bool round = false;
    std::string label;
    // Drawing order: higher numbers lie on top, equal ones in scene order.
    int order = 0;

    static void Describe(engine::TypeDescription<MapShape>& d);
};

}  // namespace app
