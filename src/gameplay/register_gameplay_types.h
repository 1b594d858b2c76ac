#pragma once

#include "engine/describe.h"

namespace app {

// The stand-alone gameplay behaviours, the light and animation controller they drive, and
// the pieces that draw and steer the demonstration scene.
void RegisterGameplayTypes(engine::TypeRegistry& registry);

}  // namespace app
