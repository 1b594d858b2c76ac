/*
 * Plays short sounds through SDL's mixer, opening the device when the first sound is asked for.
 * Loading a clip just checks its header; decoding waits until it is played, and is repeated if the
 * device was closed and opened in between. A source scales and forwards to Audio::PlayOneShot,
 * which opens the device, prepares the clip and finds a channel. The shared AudioState ties these
 * together, and InstallAudioRelease closes the device again after a quiet spell.
 */
#include "engine/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/asset_files.h"
#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "engine/sdl/asset_rwops.h"
#include "engine/sdl/mixer_api.h"
#include "engine/type_registry.h"

namespace engine {

namespace {

constexpr int kFirstChannels = 8;
constexpr int kMaxChannels = 256;

// The generation counts successful openings, so a clip can tell whether its decoded chunk belongs
// to the current one. The failed flag stops repeated attempts until Close clears it.
struct AudioState {
    bool open = false;
    bool failed = false;
    std::uint64_t generation = 0;
    float master = 1.0f;
    bool droppedLogged = false;
};

AudioState& State() {
    static AudioState state;
    return state;
}

// Only called while audio is open, i.e. after the library was loaded.
const detail::MixerApi& Mix() {
    return *detail::TryMixer();
}

// Out-of-range volumes are clamped before scaling to the mixer's integer range: 0.5 becomes 64 of
// 128, and 3.0 becomes 128.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Mix_Chunk* ChunkOf(void* p) {
    return static_cast<Mix_Chunk*>(p);
}

}  // namespace

// ---- AudioClip ----

AudioClip::AudioClip(std::string path) : path_(std::move(path)) {}

AudioClip::~AudioClip() {
    Release();
}

void AudioClip::Release() {
    if (chunk_) {
        // Halts any channel still playing it.
        Mix().FreeChunk(ChunkOf(chunk_));
        chunk_ = nullptr;
    }
}

// A closed device is no fault of the clip, so that case leaves failed_ alone. A chunk from an
// earlier generation is released and decoded anew, while a clip that failed to decode is neither
// retried nor logged again.
bool AudioClip::Preload() {
    auto& state = State();
    if (!state.open) return false;
    if (chunk_ && generation_ == state.generation) return true;
    Release();
    if (failed_) return false;
    // The 1 hands the stream to the mixer, which closes it whether or not decoding succeeds.
    Mix_Chunk* chunk = Mix().LoadWAV_RW(sdl::OpenAssetRW(path_), 1);
    if (!chunk) {
        failed_ = true;
        Log::Error("Cannot decode sound '" + path_ + "': " + SDL_GetError());
        return false;
    }
    chunk_ = chunk;
    generation_ = state.generation;
    return true;
}

// Needs no audio device, so clips can be loaded while sound is off or unavailable.
std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path) {
    if (!IsAssetFile(path)) throw FileNotFoundError("Could not find file '" + path + "'.");
    char header[12] = {};
    std::size_t got = 0;
    try {
        got = OpenAssetFile(path)->Read(header, sizeof header);
    } catch (const Error&) {
        got = 0;  // unreadable: not a sound either
    }
    // A WAV file has "RIFF", four bytes of size and then "WAVE", hence the 12 bytes and the gap
    // between the two comparisons. A shorter file fails the length test first.
    const bool wav =
        got >= 12 && std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
    const bool ogg = got >= 4 && std::memcmp(header, "OggS", 4) == 0;
    if (!wav && !ogg) throw NotSupportedError("Not a WAV or OGG sound: '" + path + "'.");
    return std::make_shared<AudioClip>(path);
}

void RegisterAudioAssets(AssetLibrary& assets) {
    assets.RegisterLoader<AudioClip>(&LoadAudioClip);
}

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.RegisterComponent<AudioSource>("AudioSource");
    registry.RegisterAssetLoader<AudioClip>("AudioClip", &LoadAudioClip);
}

// ---- Audio ----

bool Audio::Open() {
    auto& state = State();
    if (state.open) return true;
    // Without this, each sound played on a machine with no device would try again and log again.
    if (state.failed) return false;
    auto fail = [&state](const std::string& why) {
        state.failed = true;
        Log::Error("Audio is unavailable, sounds are off: " + why);
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
    if (!detail::TryMixer()) {
        // Copied before the clean-up, as later SDL calls may replace the error text.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    // WAV needs no codec; OGG does, and a missing one only costs those files.
    Mix().Init(MIX_INIT_OGG);
    if (Mix().OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        const std::string why = SDL_GetError();
        Mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    Mix().AllocateChannels(kFirstChannels);
    // Applies a master volume that was set while the device was closed.
    Mix().MasterVolume(MixVolume(state.master));
    state.open = true;
    ++state.generation;
    return true;
}

bool Audio::IsOpen() {
    return State().open;
}

// Undoes Open in reverse order. The flags are cleared even when nothing was open, so the next
// sound may try a failed device again; the generation and master volume are kept.
void Audio::Close() {
    auto& state = State();
    if (state.open) {
        Mix().HaltChannel(-1);
        Mix().CloseAudio();
        Mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    state.open = false;
    state.failed = false;
    state.droppedLogged = false;
}

void Audio::SetMasterVolume(float volume) {
    auto& state = State();
    state.master = std::clamp(volume, 0.0f, 1.0f);
    if (state.open) Mix().MasterVolume(MixVolume(state.master));
}

float Audio::MasterVolume() {
    return State().master;
}

// Returns false when the sound could not be started, be it for the device, the clip or the lack of
// a channel.
bool Audio::PlayOneShot(AudioClip& clip, float volume) {
    if (!Open() || !clip.Preload()) return false;
    // An argument of -1 changes nothing and returns the current number of channels.
    int channels = Mix().AllocateChannels(-1);
    int channel = -1;
    for (int i = 0; i < channels; ++i) {
        if (!Mix().Playing(i)) {
            channel = i;
            break;
        }
    }
    // The old count is the index of the first new channel: with 8 busy, the sound takes channel 8
    // and the pool grows to 16, doubling this way up to 256.
    if (channel < 0 && channels < kMaxChannels) {
        channel = channels;
        Mix().AllocateChannels(std::min(channels * 2, kMaxChannels));
    }
    if (channel < 0) {
        auto& state = State();
        // One message per opening is enough; Close resets the flag.
        if (!state.droppedLogged) {
            state.droppedLogged = true;
            Log::Error("Too many sounds at once; dropping '" + clip.Path() + "'");
        }
        return false;
    }
    // Volume first, so the start is not heard at the channel's previous level.
    Mix().Volume(channel, MixVolume(volume));
    // Zero extra loops plays the clip once, and -1 sets no time limit.
    if (Mix().PlayChannelTimed(channel, ChunkOf(clip.chunk_), 0, -1) < 0) {
        Log::Error("Cannot play sound '" + clip.Path() + "': " + SDL_GetError());
        return false;
    }
    return true;
}

void Audio::StopAll() {
    if (State().open) Mix().HaltChannel(-1);
}

int Audio::PlayingCount() {
    return State().open ? Mix().Playing(-1) : 0;
}

int Audio::ChannelCount() {
    return State().open ? Mix().AllocateChannels(-1) : 0;
}

void InstallAudioRelease(Engine& engine, double quietSeconds) {
    // Real time the device has been open with nothing playing since; negative while a
    // sound plays or the device is closed.
    auto quietSince = std::make_shared<double>(-1.0);
    // One calculation serves both uses below: the render system closes the device when it reaches
    // zero, and the wake source tells the engine how soon to look again. The shared pointer lets
    // the lambda's copies keep a single start time.
    const auto secondsLeft = [&engine, quietSince, quietSeconds]() -> double {
        if (!Audio::IsOpen()) {
            *quietSince = -1.0;
            return Engine::kNever;
        }
        // A click lasts a fraction of a second: looked at a few times while it plays.
        constexpr double kWhilePlaying = 0.25;
        if (Audio::PlayingCount() > 0) {
            *quietSince = -1.0;
            return kWhilePlaying;
        }
        const double now = engine.RealSinceStart();
        if (*quietSince < 0) *quietSince = now;
        // With 5 quiet seconds starting at 10, this gives 3 at time 12 and 0 from time 15 on.
        return std::max(0.0, *quietSince + quietSeconds - now);
    };
    engine.AddSystem(Phase::Render, [secondsLeft] {
        if (Audio::IsOpen() && secondsLeft() <= 0.0) Audio::Close();
    });
    engine.AddWakeSource(secondsLeft);
}

// ---- AudioSource ----

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!IsLive()) return;  // a destroyed source plays nothing
    if (!clip) {
        Log::Error("PlayOneShot was called without a clip on '" + Object().Path() + "'");
        return;
    }
    PlayOneShot(*clip, volumeScale);
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale) {
    if (!IsLive() || mute) return;
    // The product is clamped later, in MixVolume, so a scale above 1 can make up for a low source
    // volume but not exceed full level.
    Audio::PlayOneShot(clip, volume * volumeScale);
}

void AudioSource::Describe(TypeDescription<AudioSource>& d) {
    d.Field("volume", &AudioSource::volume).Field("mute", &AudioSource::mute);
}

}  // namespace engine
