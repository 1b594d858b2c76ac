#pragma once

#include <SDL_mixer.h>

namespace engine::detail {

// SDL2_mixer brings in every codec and sound server it was built with (about twenty
// libraries), and most runs play no sound or only later: it is opened on the first sound.
struct MixerApi {
    int (*Init)(int);
    void (*Quit)();
    int (*OpenAudio)(int, Uint16, int, int);
    void (*CloseAudio)();
    int (*AllocateChannels)(int);
    int (*MasterVolume)(int);
    int (*Volume)(int, int);
    int (*HaltChannel)(int);
    int (*Playing)(int);
    int (*PlayChannelTimed)(int, Mix_Chunk*, int, int);
    Mix_Chunk* (*LoadWAV_RW)(SDL_RWops*, int);
    void (*FreeChunk)(Mix_Chunk*);
};

// Null when SDL2_mixer cannot be loaded (then SDL_GetError says why); loaded on first call.
const MixerApi* TryMixer();

}  // namespace engine::detail
