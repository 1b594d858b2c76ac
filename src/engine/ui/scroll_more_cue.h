#pragma once

#include "engine/describe.h"
#include "engine/scene.h"

namespace engine {

class ScrollRect;

// Shows its cue (a fade, an arrow) while a scroll view's content runs on below the bottom of
// its viewport, so a cut last line reads as "there is more"; hides it once the end is shown.
class ScrollMoreCue : public Component {
  public:
    // Authored fields.
    static void Describe(TypeDescription<ScrollMoreCue>& d);

    void SetScrollRect(Ref<ScrollRect> scroll) { scroll_ = std::move(scroll); }
    void SetCue(Ref<SceneObject> cue) { cue_ = std::move(cue); }
    // Whether the content runs on past the viewport by more than a unit.
    bool MoreBelow() const;

    void OnFrame() override;
    // Nothing to do while the cue already says what the content shows.
    bool IsIdle() const override;

  private:
    Ref<ScrollRect> scroll_;
    Ref<SceneObject> cue_;
};

}  // namespace engine
