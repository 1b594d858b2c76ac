#pragma once

#include <memory>
#include <vector>

#include "common/random_source.h"
#include "engine/audio.h"
#include "engine/describe.h"
#include "engine/scene.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Plays one click sound, picked at random, when sound is on.
class ButtonSoundPlayer : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;

    // IndexError when there are no clips; the pick is made whether or not sound is on.
    void Play();

    void SetSounds(std::vector<std::shared_ptr<engine::AudioClip>> sounds) {
        _sounds = std::move(sounds);
    }
    // The clip of the last Play (also when sound was off), for inspection.
    const std::shared_ptr<engine::AudioClip>& LastPicked() const { return _lastPicked; }

    static void Describe(engine::TypeDescription<ButtonSoundPlayer>& d);

  private:
    std::vector<std::shared_ptr<engine::AudioClip>> _sounds;
    engine::Ref<engine::AudioSource> _audioSource;
    std::shared_ptr<engine::AudioClip> _lastPicked;
    RandomSource* _random = nullptr;
};

}  // namespace app
