#pragma once

#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// Sound effects played by index through the sound player on the same object.
class SoundManager : public engine::Component {
  public:
    std::vector<std::shared_ptr<engine::AudioClip>> soundEffects;
    // Taken on the first frame.
    engine::Ref<engine::AudioSource> audioSource;

    void OnFirstFrame() override;
    // Plays the clip once over whatever plays; an index out of range does nothing.
    void PlaySound(int index);

    static void Describe(engine::TypeDescription<SoundManager>& d);
};

}  // namespace app
