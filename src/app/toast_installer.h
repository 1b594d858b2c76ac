#pragma once

#include "engine/container.h"
#include "engine/ui/toast.h"

namespace app {

// Binds the scene's one Toast in the scene context, for whatever says what an action did.
class ToastInstaller : public engine::SceneInstaller<engine::Toast> {};

}  // namespace app
