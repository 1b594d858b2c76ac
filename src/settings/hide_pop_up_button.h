#pragma once

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_fwd.h"

namespace app {

// Fades the pop-up out and destroys it; asks for the banner again.
class HidePopUpButton : public engine::Component {
  public:
    void OnCreate() override;
    void HidePopUp();

    static void Describe(engine::TypeDescription<HidePopUpButton>& d);

  private:
    engine::Ref<engine::Button> _hideButton;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    const float _animationTime = 0.3f;
};

}  // namespace app
