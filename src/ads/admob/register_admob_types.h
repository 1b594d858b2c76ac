#pragma once

#include "engine/type_registry.h"

namespace app {

// The AdMob network's component types: the native ad views and their click-area guard.
void RegisterAdmobTypes(engine::TypeRegistry& registry);

}  // namespace app
