#pragma once

#include "app/page_animator.h"
#include "engine/container.h"

namespace app {

// Binds the scene's one PageAnimator in the scene context.
class PageAnimatorInstaller : public engine::SceneInstaller<PageAnimator> {};

}  // namespace app
