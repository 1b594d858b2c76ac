#pragma once

#include "engine/scene.h"
#include "settings/button_sound_player.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// A button that plays the shared click sound.
class PlayButtonSoundOnClick : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void PlaySound();

  private:
    ButtonSoundPlayer* _soundPlayer = nullptr;
};

}  // namespace app
