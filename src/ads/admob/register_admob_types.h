#pragma once

#include "engine/describe.h"

namespace app {

// The AdMob network's component types: the native ad views and their click-area guard.
void RegisterAdmobTypes(engine::TypeRegistry& registry);

}  // namespace app
