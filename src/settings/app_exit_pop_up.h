#pragma once

#include "engine/describe.h"
#include "engine/scene.h"

namespace engine {
class Button;
}  // namespace engine

namespace app {

// The exit pop-up's exit button ends the application.
class AppExitPopUp : public engine::Component {
  public:
    void OnCreate() override;
    void ApplicationExit();

    static void Describe(engine::TypeDescription<AppExitPopUp>& d);

  private:
    engine::Ref<engine::Button> _exitButton;
};

}  // namespace app
