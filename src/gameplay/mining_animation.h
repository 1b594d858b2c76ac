#pragma once

#include "engine/scene.h"
#include "gameplay/animator.h"

namespace app {

// Plays the mining swing through the animation controller on the same object.
class MiningAnimation : public engine::Component {
  public:
    // Taken on the first frame.
    engine::Ref<Animator> animator;

    void OnFirstFrame() override;
    // Fires the trigger "Mine".
    void PlayMiningAnimation();
};

}  // namespace app
