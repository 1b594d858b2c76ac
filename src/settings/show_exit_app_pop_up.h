#pragma once

#include "app/page_opener.h"
#include "engine/container.h"
#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/template_ref.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Brings up the exit pop-up on the back key, one at a time.
class ShowExitAppPopUp : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnFrame() override;
    // Only the back key matters, and a key press wakes the frame loop.
    bool IsIdle() const override { return true; }

    engine::SceneObject* ExitAppPopUp() const { return _exitAppPopUp.Get(); }

    static void Describe(engine::TypeDescription<ShowExitAppPopUp>& d);

  private:
    engine::TemplateRef _exitAppPopUpTemplate;
    engine::Container* _diContainer = nullptr;
    PageOpener* _pageOpener = nullptr;  // none in a scene without pages
    // Reads as none again once the pop-up has been destroyed.
    engine::Ref<engine::SceneObject> _exitAppPopUp;
};

}  // namespace app
