#pragma once

#include "engine/describe.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace app {

// A directional light: it shines along its object's forward axis. The engine draws no
// lighting; views read the direction (the demonstration map turns it into daylight).
class Light : public engine::Component {
  public:
    engine::Color color = engine::Color::White();
    float intensity = 1.0f;

    // The world direction the light shines in.
    glm::vec3 Direction() const;
    // 0 when the light points level or upwards, 1 when it points straight down.
    float Elevation() const;

    static void Describe(engine::TypeDescription<Light>& d);
};

}  // namespace app
