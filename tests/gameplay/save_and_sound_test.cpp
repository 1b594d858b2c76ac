// Saving the coins through stored settings, and sound effects by index.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio.h"
#include "engine/container.h"
#include "gameplay/game_save_system.h"
#include "gameplay/gameplay_fixture.h"
#include "gameplay/shop_system.h"
#include "gameplay/sound_manager.h"
#include "platform/files/desktop_settings_store.h"

namespace app::gameplay_testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Puts a shop and a save system in one scene so that coins can be saved and loaded through a
// settings store, either the real one on disk or the harness's fake that records its writes. The
// save system has no store until a test sets one or has the container inject it.
class SaveTest : public GameplayTest {
  protected:
    // Also runs for tests that never created the folder; removing a missing path does nothing.
    ~SaveTest() override { fs::remove_all(dir); }

    // The process id and the test's name keep runs at the same time, and tests within one run, out
    // of each other's folders.
    fs::path dir = fs::temp_directory_path() /
                   ("gameplay-save-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ShopSystem& shop = Object("Shop").AddComponent<ShopSystem>();
    GameSaveSystem& save = Object("Save").AddComponent<GameSaveSystem>();
};

TEST_F(SaveTest, CoinsSurviveARestartOfTheSettingsStore) {
    fs::create_directories(dir);
    {
        // The inner block destroys this store before the next one opens, so the value has to come
        // back from disk and not from memory.
        platform::DesktopSettingsStore settings(dir.string());
        save.SetSettingsStore(settings);
        shop.playerCoins = 137;
        save.SaveGame();
    }
    // Zeroed so that the 137 at the end can come only from the load.
    shop.playerCoins = 0;
    platform::DesktopSettingsStore reopened(dir.string());
    EXPECT_EQ(reopened.GetInt("PlayerCoins", -1), 137);
    // The first store no longer exists, so the save system must be given the new one before it is
    // used again.
    save.SetSettingsStore(reopened);
    save.LoadGame();
    EXPECT_EQ(shop.playerCoins, 137);
    EXPECT_EQ(Info(), (Lines{"Game saved.", "Game loaded."}));
}

TEST_F(SaveTest, LoadingWithoutASaveChangesNothing) {
    save.SetSettingsStore(settings);
    shop.playerCoins = 12;
    save.LoadGame();
    EXPECT_EQ(shop.playerCoins, 12);
    EXPECT_EQ(Info(), (Lines{"No save data found."}));
    EXPECT_TRUE(settings.Writes().empty());
}

TEST_F(SaveTest, TheStoreComesFromTheContainerAndTheShopIsTheFirstInTheScene) {
    // This shop comes second in the scene. Had it been picked, the recorded write would hold 999
    // instead of 40.
    Object("Second Shop").AddComponent<ShopSystem>().playerCoins = 999;
    container.Inject(save.Object());  // the fake settings are bound there
    shop.playerCoins = 40;
    save.SaveGame();
    ASSERT_EQ(settings.Writes().size(), 1u);
    EXPECT_EQ(settings.Writes()[0].key, "PlayerCoins");
    EXPECT_EQ(std::get<int>(settings.Writes()[0].value), 40);
    // Differs from the 40 just saved, so the load is seen to read the store.
    settings.Preset("PlayerCoins", 75);
    save.LoadGame();
    EXPECT_EQ(shop.playerCoins, 75);
}

TEST_F(SaveTest, AStoredTextIsNotTakenForZeroCoins) {
    settings.Preset("PlayerCoins", std::string("lots"));
    save.SetSettingsStore(settings);
    shop.playerCoins = 8;
    save.LoadGame();
    EXPECT_EQ(shop.playerCoins, 8);
}

TEST_F(SaveTest, MissingShopOrStoreReportsNullReference) {
    save.SaveGame();  // no store
    EXPECT_EQ(NullReferences(errors), 1);
    save.SetSettingsStore(settings);
    Scene().Destroy(shop.Object());
    Frame();
    // The store is there but the shop is gone. The error must come before the write, so the store
    // stays untouched.
    save.SaveGame();
    EXPECT_EQ(NullReferences(errors), 2);
    EXPECT_TRUE(settings.Writes().empty());
    save.LoadGame();  // nothing saved: no shop needed
    settings.Preset("PlayerCoins", 5);
    // Now a value is stored, so the load goes on to need the shop and reports the third error.
    save.LoadGame();
    EXPECT_EQ(NullReferences(errors), 3);
    EXPECT_EQ(Info(), (Lines{"No save data found."}));
}

// Writes the first bytes of v as they lie in memory. WAV fields are little-endian, so this relies
// on a little-endian machine, where 1 in two bytes becomes 01 00. The count must not exceed 4.
void Put(std::ofstream& out, std::uint32_t v, int bytes) {
    out.write(reinterpret_cast<const char*>(&v), bytes);
}

// A mono 16-bit WAV of a quiet tone, long enough to be still playing when checked.
void WriteWav(const fs::path& path, double seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The size of all that follows this field: 36 bytes of remaining header and 2 per sample.
    // Three seconds are 66150 samples, which gives 132336.
    Put(out, 36 + samples * 2, 4);
    out.write("WAVEfmt ", 8);
    // The format block is 16 bytes: plain PCM, one channel, the sample rate, bytes per second,
    // bytes per sample and bits per sample. The last four must agree with each other if the file
    // is to play at the right speed.
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 1, 2);
    Put(out, rate, 4);
    Put(out, rate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, samples * 2, 4);
    // A ramp from 0 to 1960 that starts over every 50 samples, about 441 times a second.
    for (std::uint32_t i = 0; i < samples; ++i) Put(out, (i % 50) * 40, 2);
}

class SoundTest : public GameplayTest {
  protected:
    SoundTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Closes a device left open earlier in the process, so that the next opening takes the
        // dummy driver set just above.
        engine::Audio::Close();
        fs::create_directories(dir);
        WriteWav(dir / "ping.wav", 3.0);
        // One clip, so 0 is the only valid index in these tests.
        sounds.soundEffects = {engine::LoadAudioClip((dir / "ping.wav").string())};
    }
    ~SoundTest() override {
        // Playback ends before the folder with the sound file is removed.
        engine::Audio::Close();
        fs::remove_all(dir);
    }

    // Named by process alone: tests in one process run one after another, and each removes the
    // folder when it ends.
    fs::path dir = fs::temp_directory_path() / ("gameplay-sound-" + std::to_string(::getpid()));
    engine::SceneObject& speaker = Object("Speaker");
    SoundManager& sounds = speaker.AddComponent<SoundManager>();
};

TEST_F(SoundTest, PlaysByIndexOverlappingWhatAlreadyPlays) {
    auto& source = speaker.AddComponent<engine::AudioSource>();
    // The manager was created before its source, and finds it during this frame.
    Frame();
    EXPECT_EQ(sounds.audioSource.Get(), &source);
    sounds.PlaySound(0);
    sounds.PlaySound(0);
    // Checked after the first sounds and before the counts, which mean nothing without an open
    // device.
    if (!engine::Audio::IsOpen()) GTEST_SKIP() << "no audio device, not even the dummy one";
    EXPECT_EQ(engine::Audio::PlayingCount(), 2);
    // One below the list, one just past its end and one far beyond: each is ignored, with no new
    // sound and no error.
    for (int index : {-1, 1, 7}) sounds.PlaySound(index);
    EXPECT_EQ(engine::Audio::PlayingCount(), 2);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SoundTest, WithoutASoundPlayerOnItsObjectReportsNullReference) {
    Object("Elsewhere").AddComponent<engine::AudioSource>();
    Frame();
    sounds.PlaySound(5);  // out of range: nothing, not even the missing player
    EXPECT_TRUE(errors.empty());
    // A valid index does need a source, and the one on the other object is not used in its place.
    sounds.PlaySound(0);
    EXPECT_EQ(NullReferences(errors), 1);
}

}  // namespace
}  // namespace app::gameplay_testing
