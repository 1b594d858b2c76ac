/*
 * Opens SDL2_mixer at run time and fills a table with pointers to its functions. The first call
 * does the work and later calls return the same pointer, null included, so a failed load is not
 * retried. The SDL error is likewise set only during that first call.
 */
#include "engine/sdl/mixer_api.h"

#include <dlfcn.h>

#include "engine/dynamic_symbol.h"

#include <string>

namespace engine::detail {

using engine::BindSymbol;

const MixerApi* TryMixer() {
    static const MixerApi* api = []() -> const MixerApi* {
        void* lib = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            // dlerror clears its message when read, so it is called once and the result kept.
            const char* why = ::dlerror();
            SDL_SetError("SDL2_mixer could not be loaded: %s", why ? why : "unknown");
            return nullptr;
        }
        static MixerApi a{};
        // The chain stops at the first symbol that does not bind; callers get a complete table or
        // null.
        const bool ok = BindSymbol(lib, "Mix_Init", a.Init) &&
                        BindSymbol(lib, "Mix_Quit", a.Quit) &&
                        BindSymbol(lib, "Mix_OpenAudio", a.OpenAudio) &&
                        BindSymbol(lib, "Mix_CloseAudio", a.CloseAudio) &&
                        BindSymbol(lib, "Mix_AllocateChannels", a.AllocateChannels) &&
                        BindSymbol(lib, "Mix_MasterVolume", a.MasterVolume) &&
                        BindSymbol(lib, "Mix_Volume", a.Volume) &&
                        BindSymbol(lib, "Mix_HaltChannel", a.HaltChannel) &&
                        BindSymbol(lib, "Mix_Playing", a.Playing) &&
                        BindSymbol(lib, "Mix_PlayChannelTimed", a.PlayChannelTimed) &&
                        BindSymbol(lib, "Mix_LoadWAV_RW", a.LoadWAV_RW) &&
                        BindSymbol(lib, "Mix_FreeChunk", a.FreeChunk);
        if (!ok) {
            SDL_SetError("SDL2_mixer lacks a function this app uses");
            return nullptr;
        }
        return &a;  // never unloaded: the process keeps it to the end
    }();
    return api;
}

}  // namespace engine::detail
