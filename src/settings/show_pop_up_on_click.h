#pragma once

#include "engine/container.h"
#include "engine/scene.h"
#include "engine/template_ref.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

namespace app {

// A button that lays a pop-up (a help sheet, say) over its page, one at a time; the
// pop-up's own hide button takes it away again and the page stays as it was.
class ShowPopUpOnClick : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void Show();

    engine::SceneObject* PopUp() const { return _popUp.Get(); }

    static void Describe(engine::TypeDescription<ShowPopUpOnClick>& d) {
        d.Field("button", &ShowPopUpOnClick::_button)
            .Field("popUpTemplate", &ShowPopUpOnClick::_popUpTemplate)
            .Field("parent", &ShowPopUpOnClick::_parent);
    }

  private:
    engine::Ref<engine::Button> _button;
    engine::TemplateRef _popUpTemplate;
    // What the pop-up is laid into (usually the page's root, "."); it goes with it.
    engine::Ref<engine::SceneObject> _parent;
    engine::Container* _diContainer = nullptr;
    engine::Ref<engine::SceneObject> _popUp;
};

}  // namespace app
