/*
 * Declares the component that ties its button to the rating link.
 */
#pragma once

#include "engine/scene.h"

namespace app {

class RateUsButton : public engine::Component {
  public:
    void OnCreate() override;
};

}  // namespace app
