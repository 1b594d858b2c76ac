#pragma once

#include "engine/scene.h"

namespace app {

// Fits its own rectangle's anchors to the screen's safe area, once, on its first frame.
class SafeZoneFitter : public engine::Component {
  public:
    void OnFirstFrame() override;
};

}  // namespace app
