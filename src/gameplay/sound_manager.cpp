/*
 * Plays a clip from a list through the AudioSource looked up on its own object on the first frame,
 * so PlaySound relies on that lookup having run.
 */
#include "gameplay/sound_manager.h"

#include "common/wiring.h"
#include "engine/type_registry.h"

namespace app {

void SoundManager::Describe(engine::TypeDescription<SoundManager>& d) {
    d.Field("soundEffects", &SoundManager::soundEffects);
}

void SoundManager::OnFirstFrame() {
    audioSource = GetComponent<engine::AudioSource>();
}

void SoundManager::PlaySound(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= soundEffects.size()) return;
    ReportEscapes([&] { audioSource->PlayOneShot(soundEffects[static_cast<std::size_t>(index)]); });
}

}  // namespace app
