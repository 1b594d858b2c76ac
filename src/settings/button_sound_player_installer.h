#pragma once

#include "engine/container.h"
#include "settings/button_sound_player.h"

namespace app {

// Binds the scene's one ButtonSoundPlayer in the scene context.
class ButtonSoundPlayerInstaller : public engine::SceneInstaller<ButtonSoundPlayer> {};

}  // namespace app
