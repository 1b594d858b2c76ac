/*
 * Plays a randomly picked click sound through the AudioSource on the same object. Inject and
 * OnCreate fetch the random source and the audio source, and Play uses both.
 */
#include "settings/button_sound_player.h"

#include <string>

#include "app/application_start_point.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/type_registry.h"
#include "engine/ui/rect_transform.h"

namespace app {

void ButtonSoundPlayer::Describe(engine::TypeDescription<ButtonSoundPlayer>& d) {
    d.Field("sounds", &ButtonSoundPlayer::_sounds);
}

void ButtonSoundPlayer::Inject(engine::Container& container) {
    // With none bound, Play falls back to the default source.
    if (auto* random = container.TryResolve<RandomSource>()) _random = random;
}

void ButtonSoundPlayer::OnCreate() {
    _audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
}

void ButtonSoundPlayer::Play() {
    RandomSource& random = _random ? *_random : DefaultRandomSource();
    const int index = random.Range(0, static_cast<int>(_sounds.size()));
    // An empty sound list ends here too, since no index is below a size of 0.
    if (index < 0 || static_cast<std::size_t>(index) >= _sounds.size()) {
        throw engine::IndexError("Index was outside the bounds of the array: click sound " +
                                 std::to_string(index) + " of " + std::to_string(_sounds.size()));
    }
    _lastPicked = _sounds[static_cast<std::size_t>(index)];
    // Tested after the pick, so _lastPicked changes even with sound off, and a missing AudioSource
    // throws only with sound on.
    if (!ApplicationStartPoint::IsSoundEnabled) return;
    if (!_audioSource) {
        throw engine::NullReferenceError("ButtonSoundPlayer needs an AudioSource on its object");
    }
    _audioSource->PlayOneShot(_lastPicked);
}

}  // namespace app
