/*
 * Attaches a click listener to the exit button on creation, which quits the engine.
 */
#include "settings/app_exit_pop_up.h"

#include "engine/engine.h"

namespace app {

void AppExitPopUp::OnCreate() {
    _exitButton.Checked().AddListener([this] { ApplicationExit(); });
}

void AppExitPopUp::ApplicationExit() {
    engine::Engine::Current().Quit();
}

}  // namespace app
