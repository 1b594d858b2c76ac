/*
 * Checks each frame for the Escape key and, when it goes down, instantiates the exit pop-up under
 * its own object. The Ref to that pop-up blocks a second one while the first exists.
 */
#include "settings/show_exit_app_pop_up.h"

#include "common/injected.h"
#include "engine/container.h"
#include "engine/type_registry.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"

namespace app {

void ShowExitAppPopUp::Describe(engine::TypeDescription<ShowExitAppPopUp>& d) {
    d.Field("exitAppPopUpTemplate", &ShowExitAppPopUp::_exitAppPopUpTemplate);
}

void ShowExitAppPopUp::Inject(engine::Container& container) {
    _diContainer = &container.Resolve<engine::Container>();
    _pageOpener = container.TryResolve<PageOpener>();
}

void ShowExitAppPopUp::OnFrame() {
    // The Ref is empty again after the pop-up is destroyed, so the next press can open a new one.
    if (!engine::Input::Current().GetKeyDown(engine::Key::Escape) || _exitAppPopUp) return;
    // The key leaves the error screen over the page instead.
    if (_pageOpener && _pageOpener->ShowsPageError()) return;
    engine::SceneObject& popUp =
        Injected(_diContainer, "ShowExitAppPopUp").Instantiate(_exitAppPopUpTemplate, &Object());
    _exitAppPopUp = engine::Ref<engine::SceneObject>(popUp);
}

}  // namespace app
