/*
 * Fires the "Mine" trigger on the animator it looked up on the first frame.
 */
#include "gameplay/mining_animation.h"

#include "common/wiring.h"

namespace app {

void MiningAnimation::OnFirstFrame() {
    animator = GetComponent<Animator>();
}

void MiningAnimation::PlayMiningAnimation() {
    ReportEscapes([&] { animator->SetTrigger("Mine"); });
}

}  // namespace app
