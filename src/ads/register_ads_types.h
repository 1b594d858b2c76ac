#pragma once

#include "engine/describe.h"

namespace app {

// The ads folder's components and data assets, by the names authored data uses.
void RegisterAdsTypes(engine::TypeRegistry& registry);

}  // namespace app
