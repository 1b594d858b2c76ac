/*
 * Checks for Escape in OnFrame and instantiates the exit pop-up under its own object.
 */
#include "settings/show_exit_app_pop_up.h"

#include "common/injected.h"
#include "engine/ui/input.h"

namespace app {

void ShowExitAppPopUp::Inject(engine::Container& container) {
    _diContainer = &container.Resolve<engine::Container>();
}

void ShowExitAppPopUp::OnFrame() {
    // While the Ref still points to a live pop-up, the key does nothing here.
    if (!engine::Input::Current().GetKeyDown(engine::Key::Escape) || _exitAppPopUp) return;
    engine::SceneObject& popUp =
        Injected(_diContainer, "ShowExitAppPopUp").Instantiate(_exitAppPopUpTemplate, &Object());
    _exitAppPopUp = engine::Ref<engine::SceneObject>(popUp);
}

}  // namespace app
