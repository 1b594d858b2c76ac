#pragma once

#include "engine/scene.h"

namespace app {

// The open button of the installer page: hands the installed file to the host game.
class AddonOpenerButton : public engine::Component {
  public:
    // Wires Open to the button on its own object.
    void OnCreate() override;
    // engine::NullReferenceError whose message is the stored path when there is none; the
    // opener's result is not shown.
    void Open();
};

}  // namespace app
