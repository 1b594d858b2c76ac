/*
 * Ties a click on the exit button to quitting the current engine.
 */
#include "settings/app_exit_pop_up.h"

#include "engine/engine.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

namespace app {

void AppExitPopUp::Describe(engine::TypeDescription<AppExitPopUp>& d) {
    d.Field("exitButton", &AppExitPopUp::_exitButton);
}

void AppExitPopUp::OnCreate() {
    // The listener holds a bare this, so the component must outlive the clicks.
    _exitButton.Checked().AddListener([this] { ApplicationExit(); });
}

void AppExitPopUp::ApplicationExit() {
    engine::Engine::Current().Quit();
}

}  // namespace app
