/*
 * Loads SDL2_mixer at run time and fills a table of its functions, so the app can start without
 * the library. Callers get either a complete table or null, with the reason left in SDL's error
 * string.
 */
#include "engine/mixer_api.h"

#include <dlfcn.h>

#include <string>

namespace engine::detail {

namespace {

template <class F>
bool Bind(void* lib, const char* name, F& out) {
    // The type of the table's field picks the cast, so each field must match the library's real
    // signature.
    out = reinterpret_cast<F>(::dlsym(lib, name));
    return out != nullptr;
}

}  // namespace

const MixerApi* TryMixer() {
    // The static runs the loading once, thread-safely, and keeps its result: a failure is
    // remembered too, and later calls neither retry nor set the SDL error again.
    static const MixerApi* api = []() -> const MixerApi* {
        void* lib = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = ::dlerror();
            SDL_SetError("SDL2_mixer could not be loaded: %s", why ? why : "unknown");
            return nullptr;
        }
        static MixerApi a{};
        const bool ok =
            Bind(lib, "Mix_Init", a.Init) && Bind(lib, "Mix_Quit", a.Quit) &&
            Bind(lib, "Mix_OpenAudio", a.OpenAudio) && Bind(lib, "Mix_CloseAudio", a.CloseAudio) &&
            Bind(lib, "Mix_AllocateChannels", a.AllocateChannels) &&
            Bind(lib, "Mix_MasterVolume", a.MasterVolume) && Bind(lib, "Mix_Volume", a.Volume) &&
            Bind(lib, "Mix_HaltChannel", a.HaltChannel) && Bind(lib, "Mix_Playing", a.Playing) &&
            Bind(lib, "Mix_PlayChannelTimed", a.PlayChannelTimed) &&
            Bind(lib, "Mix_LoadWAV_RW", a.LoadWAV_RW) && Bind(lib, "Mix_FreeChunk", a.FreeChunk);
        if (!ok) {
            SDL_SetError("SDL2_mixer lacks a function this app uses");
            return nullptr;
        }
        return &a;  // never unloaded: the process keeps it to the end
    }();
    return api;
}

}  // namespace engine::detail
