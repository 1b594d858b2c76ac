/*
 * Derives a light's direction and downward strength from its object's world rotation.
 */
#include "gameplay/light.h"

#include <algorithm>

#include "engine/type_registry.h"

namespace app {

void Light::Describe(engine::TypeDescription<Light>& d) {
    d.Field("color", &Light::color).Field("intensity", &Light::intensity);
}

glm::vec3 Light::Direction() const {
    return Object().WorldRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}

float Light::Elevation() const {
    // Downward means negative y, hence the sign; 30 degrees below level gives 0.5.
    return std::clamp(-Direction().y, 0.0f, 1.0f);
}

}  // namespace app
