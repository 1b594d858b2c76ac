#pragma once

#include "engine/describe.h"

namespace app {

// Every component, data asset, enum and asset check of the app, by the names authored data
// uses; includes the ads folder's types.
void RegisterAppTypes(engine::TypeRegistry& registry);

}  // namespace app
