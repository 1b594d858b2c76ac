#pragma once

#include "engine/describe.h"

namespace app {

// Every type an authored file may name: the engine's, then each app folder's, in one list.
void RegisterAllTypes(engine::TypeRegistry& registry);

}  // namespace app
