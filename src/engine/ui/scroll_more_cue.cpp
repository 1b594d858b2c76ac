/*
 * Switches a cue object on or off each frame to match whether a scroll view hides more content
 * below, and reports idle exactly when that switch would change nothing.
 */
#include "engine/ui/scroll_more_cue.h"

#include "engine/type_registry.h"
#include "engine/ui/scroll_rect.h"

namespace engine {

void ScrollMoreCue::Describe(TypeDescription<ScrollMoreCue>& d) {
    d.Field("scrollRect", &ScrollMoreCue::scroll_).Field("cue", &ScrollMoreCue::cue_);
}

// With no scroll view, or one that does not scroll vertically, the answer is false and the cue
// gets hidden.
bool ScrollMoreCue::MoreBelow() const {
    const ScrollRect* scroll = scroll_.Get();
    // Less than a unit is rounding, not a line the user could miss.
    return scroll && scroll->Vertical() && scroll->HiddenBelow() > 1.0f;
}

void ScrollMoreCue::OnFrame() {
    SceneObject* cue = cue_.Get();
    if (!cue) return;
    const bool more = MoreBelow();
    if (cue->ActiveSelf() != more) cue->SetActive(more);
}

bool ScrollMoreCue::IsIdle() const {
    const SceneObject* cue = cue_.Get();
    return !cue || cue->ActiveSelf() == MoreBelow();
}

}  // namespace engine
