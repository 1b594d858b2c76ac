#pragma once

#include "engine/scene.h"

namespace app {

// Marks the root of the add-on info page.
class AddonInfoPage : public engine::Component {};

}  // namespace app
