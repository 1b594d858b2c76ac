#pragma once

#include "engine/container.h"
#include "engine/scene.h"
#include "engine/template_ref.h"
#include "engine/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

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

// Fades the pop-up out and destroys it; asks for the banner again.
class HidePopUpButton : public engine::Component {
  public:
    void OnCreate() override;
    void HidePopUp();

    static void Describe(engine::TypeDescription<HidePopUpButton>& d) {
        d.Field("hideButton", &HidePopUpButton::_hideButton);
    }

  private:
    engine::Ref<engine::Button> _hideButton;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    const float _animationTime = 0.3f;
};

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

// Brings up the exit pop-up on the back key, one at a time.
class ShowExitAppPopUp : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnFrame() override;

    engine::SceneObject* ExitAppPopUp() const { return _exitAppPopUp.Get(); }

    static void Describe(engine::TypeDescription<ShowExitAppPopUp>& d) {
        d.Field("exitAppPopUpTemplate", &ShowExitAppPopUp::_exitAppPopUpTemplate);
    }

  private:
    engine::TemplateRef _exitAppPopUpTemplate;
    engine::Container* _diContainer = nullptr;
    // Reads as none again once the pop-up has been destroyed.
    engine::Ref<engine::SceneObject> _exitAppPopUp;
};

}  // namespace app
