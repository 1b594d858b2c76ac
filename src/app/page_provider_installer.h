#pragma once

#include "app/page_provider.h"
#include "engine/container.h"

namespace app {

// Binds the scene's one PageProvider in the scene context.
class PageProviderInstaller : public engine::SceneInstaller<PageProvider> {};

}  // namespace app
