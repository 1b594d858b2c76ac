#pragma once

#include "engine/scene.h"

namespace app {

// Gives a covering interface element's box collider the size of its own rectangle, once, on
// creation, so that it hides the native ad elements it lies over.
class BoxColliderSizeFitterToTransformSize : public engine::Component {
  public:
    void OnCreate() override;
};

}  // namespace app
