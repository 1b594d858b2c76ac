/*
 * Exercises clip loading, decoding, one-shot playback, master volume and the opening and closing
 * of the audio device, using SDL's dummy driver so that no sound card is needed. The device and
 * volume belong to the whole process, so the fixture closes the device around each test and puts
 * the volume and driver variable back. A driver change counts only at the next open, hence the
 * closes that go with it. Many tests play a clip of three seconds and count what is playing
 * straight after, and failures are judged by the captured log as well as the return value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "support/engine_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const std::string kSounds = std::string(ADDON_SOURCE_ASSETS) + "/sounds";

// Copies the value in the machine's own byte order, which gives the little-endian fields of a WAV
// on a little-endian machine.
void Put16(std::ofstream& out, std::uint16_t v) {
    out.write(reinterpret_cast<char*>(&v), 2);
}
void Put32(std::ofstream& out, std::uint32_t v) {
    out.write(reinterpret_cast<char*>(&v), 4);
}

// A mono 16-bit WAV of a quiet tone, long enough to be still playing when checked.
void WriteWav(const fs::path& path, double seconds) {
    const std::uint32_t rate = 22050;
    // Three seconds give 22050 * 3 = 66150 samples, or 132300 bytes of data at two bytes each.
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the data,
    // 132336 for three seconds.
    Put32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    // A 16-byte format chunk follows: PCM, one channel, the sample rate, bytes per second, 2 bytes
    // per sample frame and 16 bits per sample. Rate and byte counts must agree with the samples
    // written below.
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, samples * 2);
    // A sawtooth that climbs from 0 to 49 * 40 = 1960 and starts over every 50 samples, so 441
    // times a second. The peak is far below the 16-bit limit of 32767.
    for (std::uint32_t i = 0; i < samples; ++i)
        Put16(out, static_cast<std::uint16_t>((i % 50) * 40));
}

class AudioTest : public engine::testing::EngineTest {
  protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        // Copied into a string because the `setenv` below may invalidate the pointer that `getenv`
        // returned.
        savedDriver = driver ? driver : "";
        hadDriver = driver != nullptr;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Drops a device left open by earlier code, so that the next open reads the dummy driver's
        // name.
        Audio::Close();
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("audio_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        Audio::Close();
        Audio::SetMasterVolume(1.0f);
        if (hadDriver) {
            setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
        fs::remove_all(dir);
    }
    std::shared_ptr<AudioClip> LongClip() {
        WriteWav(dir / "long.wav", 3.0);
        return LoadAudioClip((dir / "long.wav").string());
    }

    std::string savedDriver;
    // Tells a variable that was unset from one set to an empty string, which `savedDriver` alone
    // cannot.
    bool hadDriver = false;
    fs::path dir;
    ScopedLogSink logs;
};

TEST_F(AudioTest, ShippedClicksLoadAndDecode) {
    ASSERT_TRUE(Audio::Open());
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(kSounds)) {
        const auto ext = entry.path().extension();
        if (ext != ".wav" && ext != ".ogg") continue;
        found.push_back(entry.path().filename().string());
        auto clip = LoadAudioClip(entry.path().string());
        // Loading a clip does not decode it; `Preload` does so here, and the first play does so in
        // `OggClipPlays`.
        EXPECT_FALSE(clip->IsDecoded()) << "decoding waits for first use";
        EXPECT_TRUE(clip->Preload()) << entry.path();
        EXPECT_TRUE(clip->IsDecoded());
    }
    // Directory iteration has no fixed order, and `binary_search` needs a sorted range.
    std::sort(found.begin(), found.end());
    EXPECT_TRUE(std::binary_search(found.begin(), found.end(), "click1.wav"));
    EXPECT_TRUE(std::binary_search(found.begin(), found.end(), "click1.ogg"));
}

TEST_F(AudioTest, OggClipPlays) {
    auto clip = LoadAudioClip(kSounds + "/click1.ogg");
    // Nothing has opened the device or decoded the clip: the play has to do both itself.
    EXPECT_TRUE(Audio::PlayOneShot(*clip));
    EXPECT_TRUE(clip->IsDecoded());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct BadFileCase {
    const char* name;
    std::string content;
    bool missing;  // the file is not written at all
};

// GoogleTest finds this by name and prints the case's name instead of a dump of the struct's
// bytes.
void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

class AudioBadFileTest : public AudioTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(AudioBadFileTest, IsAnErrorNotACrash) {
    const auto& p = GetParam();
    const fs::path path = dir / "bad.wav";
    if (!p.missing) WriteBytes(path, p.content);
    // An absent file and a file of the wrong kind are different errors, and both must come at load
    // time, before any play.
    if (p.missing) {
        EXPECT_THROW(LoadAudioClip(path.string()), FileNotFoundError);
    } else {
        EXPECT_THROW(LoadAudioClip(path.string()), NotSupportedError);
    }
}

// The RIFF case passes its length, 12, because a string built from the bare literal would end at
// the first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioBadFileTest,
    ::testing::Values(BadFileCase{"Missing", "", true}, BadFileCase{"Empty", "", false},
                      BadFileCase{"Text", "not a sound at all", false},
                      BadFileCase{"RiffButNotWave", std::string("RIFF\x10\0\0\0AVI ", 12), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, DirectoryIsNotAClip) {
    EXPECT_THROW(LoadAudioClip(dir.string()), FileNotFoundError);
}

TEST_F(AudioTest, BrokenBodyLogsOnceAndPlaysNothing) {
    const fs::path path = dir / "broken.wav";
    // The first 12 bytes are a proper RIFF/WAVE header, so loading succeeds; the junk after it has
    // no format or data chunk, so the fault shows only at decoding.
    WriteBytes(path, std::string("RIFF\x24\0\0\0WAVEjunkjunkjunk", 24));
    auto clip = LoadAudioClip(path.string());
    EXPECT_FALSE(Audio::PlayOneShot(*clip));
    EXPECT_FALSE(Audio::PlayOneShot(*clip));
    EXPECT_EQ(Audio::PlayingCount(), 0);
    const auto errors = logs->Messages(LogLevel::Error);
    // Two failed plays leave one message: the clip does not report its failure again.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken.wav"), std::string::npos);
}

TEST_F(AudioTest, OneShotsOverlapOnSeparateChannels) {
    auto& o = eng.GetScene().CreateObject("player");
    auto& source = o.AddComponent<AudioSource>();
    auto clip = LongClip();
    source.PlayOneShot(clip, 0.5f);
    source.PlayOneShot(clip, 0.5f);
    EXPECT_EQ(Audio::PlayingCount(), 2) << "the second play does not cut the first";
    Audio::StopAll();
    EXPECT_EQ(Audio::PlayingCount(), 0);
}

TEST_F(AudioTest, ChannelsAreAddedWhenAllAreBusy) {
    auto clip = LongClip();
    ASSERT_TRUE(Audio::Open());
    const int first = Audio::ChannelCount();
    // Asks for three sounds more than there are channels; starting from 8, for example, 11 must
    // play at once.
    for (int i = 0; i < first + 3; ++i) EXPECT_TRUE(Audio::PlayOneShot(*clip)) << i;
    EXPECT_EQ(Audio::PlayingCount(), first + 3);
    EXPECT_GT(Audio::ChannelCount(), first);
}

TEST_F(AudioTest, MutedOrMissingClipPlaysNothing) {
    auto& source = eng.GetScene().CreateObject("o").AddComponent<AudioSource>();
    auto clip = LongClip();
    source.mute = true;
    source.PlayOneShot(clip);
    source.mute = false;
    // A null clip is tolerated but logged as an error.
    source.PlayOneShot(std::shared_ptr<AudioClip>());
    EXPECT_EQ(Audio::PlayingCount(), 0);
    EXPECT_TRUE(logs->Contains(LogLevel::Error, "without a clip"));
}

TEST_F(AudioTest, DestroyedSourcePlaysNothing) {
    auto& o = eng.GetScene().CreateObject("o");
    auto& source = o.AddComponent<AudioSource>();
    auto clip = LongClip();
    eng.GetScene().Destroy(o);
    source.PlayOneShot(clip);
    EXPECT_EQ(Audio::PlayingCount(), 0);
}

TEST_F(AudioTest, MasterVolumeIsClamped) {
    Audio::SetMasterVolume(2.0f);
    EXPECT_FLOAT_EQ(Audio::MasterVolume(), 1.0f);
    Audio::SetMasterVolume(-1.0f);
    EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.0f);
    // Set while the device is closed, the volume must survive the open that follows.
    Audio::SetMasterVolume(0.25f);
    ASSERT_TRUE(Audio::Open());
    EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.25f);
}

TEST_F(AudioTest, NoDeviceLogsOnceAndPlaysNothing) {
    // Takes effect because `SetUp` left the device closed and loading a clip does not open it.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto clip = LoadAudioClip(kSounds + "/click1.wav");
    EXPECT_FALSE(Audio::PlayOneShot(*clip));
    EXPECT_FALSE(Audio::PlayOneShot(*clip));
    EXPECT_FALSE(Audio::IsOpen());
    EXPECT_EQ(Audio::PlayingCount(), 0);
    const auto errors = logs->Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Audio is unavailable"), std::string::npos);

    // A later close lets the next use try again.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::Close();
    EXPECT_TRUE(Audio::PlayOneShot(*clip));
}

TEST_F(AudioTest, TheDeviceClosesOnceQuietAndTheNextSoundOpensItAgain) {
    // The device is to be released after one second of quiet, measured in frame time. The first
    // quiet frame starts the count, 0.6 s later the device is still open, and another 0.5 s makes
    // 1.1 s and closes it.
    InstallAudioRelease(eng, 1.0);
    auto clip = LongClip();
    ASSERT_TRUE(Audio::PlayOneShot(*clip));
    // Playing: kept open however long the frames say it has been.
    Step(2.0);
    Step(2.0);
    EXPECT_TRUE(Audio::IsOpen());
    // While a sound plays, the loop may not sleep longer than a quarter of a second, or the end of
    // the sound would be noticed late.
    EXPECT_LE(eng.SecondsUntilNextFrame(), 0.25) << "looked at again while it plays";
    Audio::StopAll();
    Step(0.1);  // quiet from here
    EXPECT_TRUE(Audio::IsOpen());
    const double due = eng.SecondsUntilNextFrame();
    EXPECT_GT(due, 0.5);
    EXPECT_LE(due, 1.0) << "the loop wakes to close it";
    Step(0.6);
    EXPECT_TRUE(Audio::IsOpen());
    Step(0.5);
    EXPECT_FALSE(Audio::IsOpen()) << "closed after a second of quiet";
    // With the device closed no wake-up may remain, so an idle loop can sleep on.
    EXPECT_EQ(eng.SecondsUntilNextFrame(), Engine::kNever) << "and nothing more to wake for";
    EXPECT_TRUE(Audio::PlayOneShot(*clip));
    EXPECT_TRUE(Audio::IsOpen());
    EXPECT_EQ(Audio::PlayingCount(), 1);
}

TEST_F(AudioTest, ClipsDecodeAgainAfterTheDeviceReopens) {
    auto clip = LongClip();
    ASSERT_TRUE(Audio::PlayOneShot(*clip));
    Audio::Close();
    EXPECT_TRUE(Audio::PlayOneShot(*clip));
    // One and not two: closing the device ended the first play.
    EXPECT_EQ(Audio::PlayingCount(), 1);
}

}  // namespace
