#pragma once

#include "engine/describe.h"

namespace app {

// Settings, pop-up, layout, store-link and text components of the settings folder, and the check
// of the string tables.
void RegisterSettingsTypes(engine::TypeRegistry& registry);

}  // namespace app
