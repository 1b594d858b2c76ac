/*
 * Opens a pop-up from a template when a button is clicked and remembers it in a Ref, so further
 * clicks do nothing until that pop-up is destroyed. Inject supplies the container that
 * instantiates it.
 */
#include "settings/show_pop_up_on_click.h"

#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

namespace app {

void ShowPopUpOnClick::Describe(engine::TypeDescription<ShowPopUpOnClick>& d) {
    d.Field("button", &ShowPopUpOnClick::_button)
        .Field("popUpTemplate", &ShowPopUpOnClick::_popUpTemplate)
        .Field("parent", &ShowPopUpOnClick::_parent);
}

void ShowPopUpOnClick::Inject(engine::Container& container) {
    _diContainer = &container;
}

void ShowPopUpOnClick::OnCreate() {
    // A button set in the described field wins; the one on this object is only the fallback.
    if (!_button) {
        if (auto* own = GetComponent<engine::Button>()) _button = engine::Ref<engine::Button>(own);
    }
    Wire(_button, "ShowPopUpOnClick.button", [this] { Show(); });
}

void ShowPopUpOnClick::Show() {
    if (_popUp) return;  // already up
    // Without a parent set, the pop-up goes under this object.
    engine::SceneObject* parent = _parent ? _parent.Get() : &Object();
    engine::SceneObject& popUp =
        Injected(_diContainer, "ShowPopUpOnClick").Instantiate(_popUpTemplate, parent);
    _popUp = engine::Ref<engine::SceneObject>(popUp);
}

}  // namespace app
