#pragma once

#include "engine/describe.h"

namespace app {

// The catalogue pages' components, the catalogue model and the catalogue's asset check, by
// the names authored data uses.
void RegisterCatalogueTypes(engine::TypeRegistry& registry);

}  // namespace app
