#pragma once

#include "engine/scene.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

namespace app {

// The exit pop-up's exit button ends the application.
class AppExitPopUp : public engine::Component {
  public:
    void OnCreate() override;
    void ApplicationExit();

    static void Describe(engine::TypeDescription<AppExitPopUp>& d) {
        d.Field("exitButton", &AppExitPopUp::_exitButton);
    }

  private:
    engine::Ref<engine::Button> _exitButton;
};

}  // namespace app
