/*
 * Passes each click of its button on to the ButtonSoundPlayer that Inject took from the container,
 * so the choice of clip stays in that player.
 */
#include "settings/play_button_sound_on_click.h"

#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"

namespace app {

void PlayButtonSoundOnClick::Inject(engine::Container& container) {
    _soundPlayer = &container.Resolve<ButtonSoundPlayer>();
}

void PlayButtonSoundOnClick::OnCreate() {
    ButtonOf(*this, "PlayButtonSoundOnClick").AddListener([this] { PlaySound(); });
}

void PlayButtonSoundOnClick::PlaySound() {
    Injected(_soundPlayer, "PlayButtonSoundOnClick").Play();
}

}  // namespace app
