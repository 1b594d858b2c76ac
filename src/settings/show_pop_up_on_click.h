#pragma once

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/template_ref.h"

namespace engine {
class Button;
class Container;
}  // namespace engine

namespace app {

// A button that lays a pop-up (a help sheet, say) over its page, one at a time; the
// pop-up's own hide button takes it away again and the page stays as it was.
class ShowPopUpOnClick : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void Show();

    engine::SceneObject* PopUp() const { return _popUp.Get(); }

    static void Describe(engine::TypeDescription<ShowPopUpOnClick>& d);

  private:
    engine::Ref<engine::Button> _button;
    engine::TemplateRef _popUpTemplate;
    // What the pop-up is laid into (usually the page's root, "."); it goes with it.
    engine::Ref<engine::SceneObject> _parent;
    engine::Container* _diContainer = nullptr;
    engine::Ref<engine::SceneObject> _popUp;
};

}  // namespace app
