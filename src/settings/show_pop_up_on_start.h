#pragma once

#include "engine/scene.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class CanvasGroup;
}  // namespace engine

namespace app {

// Fades a pop-up in on its first frame and hides the banner while it is up.
class ShowPopUpOnStart : public engine::Component {
  public:
    void OnFirstFrame() override;
    void Show();

  private:
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    const float _animationTime = 0.3f;
};

}  // namespace app
