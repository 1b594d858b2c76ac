#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene.h"

namespace engine {

class AssetLibrary;
class Engine;
class TypeRegistry;
template <class T>
class TypeDescription;

// A sound file (WAV or OGG). Decoded on first play, into the open device's format.
class AudioClip {
  public:
    explicit AudioClip(std::string path);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Path() const { return path_; }
    // Decodes now if the device is open. False when the device is closed or the file does
    // not decode (that is logged once per clip).
    bool Preload();
    bool IsDecoded() const { return chunk_ != nullptr; }

  private:
    friend class Audio;
    void Release();

    std::string path_;
    void* chunk_ = nullptr;
    std::uint64_t generation_ = 0;
    bool failed_ = false;
};

// Checks that `path` is a WAV or OGG file and returns its clip, decoded later.
// FileNotFoundError when it is missing, NotSupportedError when it is something else.
std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path);

// Lets `assets` make AudioClip fields (sound paths) with LoadAudioClip.
void RegisterAudioAssets(AssetLibrary& assets);

// AudioSource and the AudioClip loader.
void RegisterAudioTypes(TypeRegistry& registry);

// The process's sound output. It opens on first use; when no device can be opened it says
// so once in the log and every play does nothing.
class Audio {
  public:
    static bool Open();
    static bool IsOpen();
    // Stops everything and closes the device; the next use opens it again.
    static void Close();

    // 0..1, applied to every channel.
    static void SetMasterVolume(float volume);
    static float MasterVolume();

    // Plays `clip` once on a free channel, adding channels when all are busy, so plays
    // overlap. `volume` 0..1. False when nothing could play.
    static bool PlayOneShot(AudioClip& clip, float volume = 1.0f);
    static void StopAll();

    // Channels playing now, and channels allocated.
    static int PlayingCount();
    static int ChannelCount();
};

// Closes the device once nothing has played for `quietSeconds` of real time; the next
// sound opens it again. An open device's mixing thread wakes dozens of times a second, in
// silence too, so a page left alone after a click would never let the process sleep.
inline constexpr double kAudioQuietSeconds = 3.0;
void InstallAudioRelease(Engine& engine, double quietSeconds = kAudioQuietSeconds);

// The sound player on an object.
class AudioSource : public Component {
  public:
    float volume = 1.0f;
    bool mute = false;

    // Overlaps whatever already plays; volumeScale multiplies the source's volume.
    // A missing clip is logged and ignored.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    void PlayOneShot(AudioClip& clip, float volumeScale = 1.0f);

    // Authored as "volume" and "mute".
    static void Describe(TypeDescription<AudioSource>& d);
};

}  // namespace engine
