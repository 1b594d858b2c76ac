#pragma once

#include "app/page_opener.h"
#include "engine/container.h"

namespace app {

// Binds the scene's one PageOpener in the scene context.
class PageOpenerInstaller : public engine::SceneInstaller<PageOpener> {};

}  // namespace app
