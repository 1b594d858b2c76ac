/*
 * Declares the component that ties its button to the more-mods link.
 */
#pragma once

#include "engine/scene.h"

namespace app {

class MoreModsButton : public engine::Component {
  public:
    void OnCreate() override;
};

}  // namespace app
