/*
 * Drives the sound switch, the click-sound player and the language selector through small
 * templates written on the spot. The fixtures build on ShellTest, which supplies the file writing,
 * scene loading, object creation and frame stepping. A click changes state and settings at once,
 * while the visible transition needs frames, so the tests look both before and after stepping. The
 * sound flag is static and the audio driver is an environment variable; both outlive a single
 * object, so the tests set them explicitly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../app/shell_fixture.h"
#include "app/application_start_point.h"
#include "engine/audio.h"
#include "engine/ui/ui.h"
#include "settings/button_sound_player.h"
#include "settings/locale_selector.h"
#include "settings/sound_volume_controller_button.h"

namespace app::testing {
namespace {

// The slider starts at 0.5 and the image in a grey that is neither the on nor the off colour, so a
// check for either state passes only if the component has set it. Paths are given from the
// template's root, with "." for the root itself.
const char* kSwitch = R"({"name": "Switch", "rect": {"sizeDelta": [200, 100]},
    "components": [
      {"type": "Image", "color": "#808080"},
      {"type": "Button"},
      {"type": "SoundVolumeControllerButton", "soundSlider": "Slider", "backgroundImage": ".",
       "offColor": "#404040", "onColor": "#20C040", "soundVolumeButton": "."}],
    "children": [
      {"name": "Slider", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "components": [{"type": "Slider", "handleRect": "Slider/Knob", "value": 0.5}],
       "children": [{"name": "Knob", "rect": {"sizeDelta": [80, 80]},
                     "components": [{"type": "Image"}]}]}]})";

// The switch alone, on a start-up scene that can be launched again to act out a second run of the
// app.
class SoundSwitchTest : public ShellTest {
  protected:
    void SetUp() override { Write("templates/switch.json", kSwitch); }
    // A run's start-up, then the settings page's switch.
    SoundVolumeControllerButton& Launch() {
        Write("templates/start_ctx.json", R"({"name": "Ctx", "children": [
            {"template": "nav.json"},
            {"name": "Start", "components": [{"type": "ApplicationStartPoint"}]}]})");
        // The scene with the start point comes first: it loads the stored setting into the static
        // flag, which the switch then reads on creation.
        LoadScene("start_ctx.json");
        auto& object = Create("switch.json");
        return *object.GetComponent<SoundVolumeControllerButton>();
    }
    engine::Slider& SliderOf(SoundVolumeControllerButton& s) {
        return *s.Object().Find("Slider")->GetComponent<engine::Slider>();
    }
    engine::Color Background(SoundVolumeControllerButton& s) {
        return s.Object().GetComponent<engine::Image>()->GetColor();
    }
};

// The same colours as in kSwitch, byte over 255 for each channel; the two have to be changed
// together.
const engine::Color kOn{0x20 / 255.0f, 0xC0 / 255.0f, 0x40 / 255.0f, 1};
const engine::Color kOff{0x40 / 255.0f, 0x40 / 255.0f, 0x40 / 255.0f, 1};

TEST_F(SoundSwitchTest, TheSettingSurvivesARestart) {
    auto& first = Launch();
    EXPECT_TRUE(ApplicationStartPoint::IsSoundEnabled) << "a fresh install has sound";
    EXPECT_FLOAT_EQ(SliderOf(first).Value(), 1.0f) << "shown at once on creation";
    EXPECT_EQ(Background(first), kOn);

    first.Object().GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(ApplicationStartPoint::IsSoundEnabled);
    // Exactly one write in all, so launching on a fresh store wrote nothing and the click stored
    // its value once.
    ASSERT_EQ(settings.Writes().size(), 1u);
    EXPECT_EQ(settings.Writes()[0].key, "VolumeValue");
    EXPECT_EQ(std::get<int>(settings.Writes()[0].value), 0);
    EXPECT_EQ(Background(first), kOn) << "a tap starts a transition";
    Frames(5);
    EXPECT_EQ(Background(first), kOff);
    EXPECT_FLOAT_EQ(SliderOf(first).Value(), 0.0f);

    Restart();
    // The static flag survives Restart, so it is set to the opposite of the stored value. The
    // false seen after Launch can then only have been read from the settings.
    ApplicationStartPoint::IsSoundEnabled = true;
    auto& second = Launch();
    EXPECT_FALSE(ApplicationStartPoint::IsSoundEnabled);
    EXPECT_FLOAT_EQ(SliderOf(second).Value(), 0.0f) << "off at once, no transition";
    EXPECT_EQ(Background(second), kOff);
}

// Starting from on, three clicks store 0, 1 and 0. Each write happens at the click and does not
// wait for the transition, and an interrupted transition must not leave its own end state behind.
TEST_F(SoundSwitchTest, EveryToggleWritesAndTheLastTapWins) {
    auto& s = Launch();
    auto* button = s.Object().GetComponent<engine::Button>();
    button->Click();
    Frame();
    button->Click();  // during the first transition
    Frame();
    button->Click();
    EXPECT_FALSE(s.IsSoundEnabled());
    std::vector<int> written;
    // std::get throws if a value was stored as anything but an int, so the type is checked along
    // with the number.
    for (const auto& w : settings.Writes()) written.push_back(std::get<int>(w.value));
    EXPECT_EQ(written, (std::vector<int>{0, 1, 0}));
    Frames(6);
    EXPECT_EQ(Background(s), kOff);
    EXPECT_FLOAT_EQ(SliderOf(s).Value(), 0.0f);
}

// With no sound device at all the switch says so and does not move; the stored choice stays.
TEST_F(SoundSwitchTest, WithoutAudioTheSwitchShowsUnavailableAndKeepsTheChoice) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because setenv may invalidate the pointer getenv returned.
    const std::string saved = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // SDL reads the variable when audio is opened, so a device that is already open has to be
    // closed for the new name to matter.
    engine::Audio::Close();
    localization.SetString("en", "UI", "SettingsSound", "Button sounds");
    localization.SetString("en", "UI", "SoundUnavailable", "Sound unavailable");
    Write("templates/row.json", R"({"name": "Row", "rect": {"sizeDelta": [600, 100]},
        "components": [{"type": "Image"}, {"type": "Button"}],
        "children": [
          {"name": "Label", "rect": {}, "components": [
            {"type": "Text"}, {"type": "LocalizedText", "table": "UI", "key": "SettingsSound"}]},
          {"name": "Switch", "rect": {"sizeDelta": [200, 100]}, "components": [
            {"type": "Image", "color": "#808080"},
            {"type": "SoundVolumeControllerButton", "soundSlider": "Switch/Slider",
             "backgroundImage": "Switch", "offColor": "#404040", "onColor": "#20C040",
             "unavailableColor": "#102030", "soundVolumeButton": ".", "label": "Label"}],
           "children": [
             {"name": "Slider", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
              "components": [{"type": "Slider", "handleRect": "Switch/Slider/Knob"}],
              "children": [{"name": "Knob", "rect": {"sizeDelta": [80, 80]},
                            "components": [{"type": "Image"}]}]}]}]})");
    // Runs the start-up and also creates the plain switch, which is not used here; the row under
    // test comes next.
    Launch();
    auto& row = Create("row.json");
    Frame();
    // Here the button sits on the row and the switch component on a child, so the component has to
    // disable a button on another object.
    auto& s = *row.GetComponentInChildren<SoundVolumeControllerButton>();
    EXPECT_FALSE(s.IsAvailable());
    EXPECT_TRUE(ApplicationStartPoint::IsSoundEnabled) << "the stored choice is on";
    EXPECT_EQ(row.Find("Label")->GetComponent<engine::Text>()->GetText(), "Sound unavailable");
    EXPECT_EQ(Background(s), (engine::Color{0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1}));
    EXPECT_FLOAT_EQ(SliderOf(s).Value(), 0.0f) << "not shown as on";
    auto& button = *row.GetComponent<engine::Button>();
    EXPECT_FALSE(button.Interactable()) << "the disabled look";
    // Start-up may have written already, so the count is compared before and after the click and
    // not with zero.
    const auto writes = settings.Writes().size();
    button.Click();
    Frames(5);
    EXPECT_EQ(settings.Writes().size(), writes) << "nothing to switch, nothing stored";
    EXPECT_TRUE(ApplicationStartPoint::IsSoundEnabled);

    // An empty saved value means that the variable is removed. Audio is closed once more below, so
    // the next test opens it under the restored driver.
    saved.empty() ? unsetenv("SDL_AUDIODRIVER") : setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    engine::Audio::Close();
}

// ---- click sounds ----

class ClickSoundTest : public ShellTest {
  protected:
    // The dummy driver is SDL's silent backend, which lets playback run without hardware. The
    // driver is set and the old device closed before the scene loads, and the player is resolved
    // after it, since the scene brings both the player and its installer.
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        // Kept apart from the saved string so that a variable that was set but empty can be told
        // from one that was not set.
        hadDriver = driver != nullptr;
        if (driver) savedDriver = driver;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Audio::Close();
        WriteWav("sounds/a.wav");
        WriteWav("sounds/b.wav");
        Write("templates/player.json", R"({"name": "Sound", "components": [
            {"type": "AudioSource"},
            {"type": "ButtonSoundPlayer", "sounds": ["sounds/a.wav", "sounds/b.wav"]},
            {"type": "ButtonSoundPlayerInstaller"}]})");
        Write("templates/clicky.json", R"({"name": "Clicky", "rect": {}, "components": [
            {"type": "Image"}, {"type": "Button"}, {"type": "PlayButtonSoundOnClick"}]})");
        LoadScene("player.json");
        player = &Container().Resolve<ButtonSoundPlayer>();
    }
    void TearDown() override {
        // Closed while the dummy driver is still named, so nothing stays open when the variable
        // goes back to its old value.
        engine::Audio::Close();
        if (hadDriver) {
            setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }
    // Two seconds of a quiet tone, so it still plays when checked.
    void WriteWav(const std::string& path) {
        // 22050 samples a second for two seconds are 44100 samples of two bytes, so the data is
        // 88200 bytes and the size in the header 88236. A change of rate or length flows through
        // to the header fields computed from them.
        const std::uint32_t rate = 22050, samples = rate * 2;
        // An ofstream does not create missing directories, so the folder has to exist before the
        // file is opened.
        std::filesystem::create_directories(root / "sounds");
        std::ofstream out(root / path, std::ios::binary);
        // Both helpers write the bytes in host order, which agrees with the little-endian WAV
        // format on little-endian machines.
        auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<char*>(&v), 2); };
        auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<char*>(&v), 4); };
        out.write("RIFF", 4);
        put32(36 + samples * 2);
        out.write("WAVEfmt ", 8);
        put32(16);
        put16(1);
        put16(1);
        put32(rate);
        put32(rate * 2);
        put16(2);
        put16(16);
        out.write("data", 4);
        put32(samples * 2);
        // A ramp that repeats every 40 samples, about 551 times a second, and peaks at 39 * 30 =
        // 1170 of a possible 32767.
        for (std::uint32_t i = 0; i < samples; ++i)
            put16(static_cast<std::uint16_t>((i % 40) * 30));
    }

    ButtonSoundPlayer* player = nullptr;
    std::string savedDriver;
    bool hadDriver = false;
};

TEST_F(ClickSoundTest, PicksUniformlyWhetherOrNotSoundIsOn) {
    // The fake hands these out in order: the first pick is index 1, b.wav, and the second is index
    // 0, a.wav. The recorded "int 0 2" shows the range asked for, one past the last of the two
    // clips.
    random.ints = {1, 0};
    ApplicationStartPoint::IsSoundEnabled = false;
    player->Play();
    EXPECT_EQ(random.calls, (std::vector<std::string>{"int 0 2"}));
    ASSERT_TRUE(player->LastPicked());
    EXPECT_NE(player->LastPicked()->Path().find("b.wav"), std::string::npos);
    EXPECT_EQ(engine::Audio::PlayingCount(), 0) << "sound is off";

    ApplicationStartPoint::IsSoundEnabled = true;
    auto& button = Create("clicky.json");
    button.GetComponent<engine::Button>()->Click();
    EXPECT_EQ(random.calls.size(), 2u);
    EXPECT_NE(player->LastPicked()->Path().find("a.wav"), std::string::npos);
    // Placed after the checks on the picks, which need no device; only the counts of playing
    // sounds depend on one.
    if (!engine::Audio::IsOpen()) GTEST_SKIP() << "no audio device, even the dummy one";
    EXPECT_EQ(engine::Audio::PlayingCount(), 1);
    // The first clip lasts two seconds and is still running, so a count of 2 shows that the new
    // one did not replace it.
    player->Play();
    EXPECT_EQ(engine::Audio::PlayingCount(), 2) << "quick clicks overlap";
}

TEST_F(ClickSoundTest, NoClipsIsAnIndexErrorOnEveryClick) {
    // The pick comes before the sound flag is looked at, so an empty list throws with sound off as
    // well as on.
    player->SetSounds({});
    ApplicationStartPoint::IsSoundEnabled = true;
    EXPECT_THROW(player->Play(), engine::IndexError);
    ApplicationStartPoint::IsSoundEnabled = false;
    EXPECT_THROW(player->Play(), engine::IndexError);
}

// ---- language buttons ----

class LanguageTest : public ShellTest {
  protected:
    // Buttons and locales are matched by position, so the order of this list has to follow the
    // library's: first English, then Russian.
    void SetUp() override {
        Write("templates/lang.json", R"({"name": "Lang", "rect": {},
            "components": [{"type": "LocaleSelector", "languageButtons": ["En", "Ru"]}],
            "children": [
              {"name": "En", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]},
              {"name": "Ru", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]}]})");
    }
    void Tap(engine::SceneObject& popUp, const char* name) {
        popUp.Find(name)->GetComponent<engine::Button>()->Click();
    }
};

TEST_F(LanguageTest, ATapWhileAChangeWaitsIsDropped) {
    fakes::FakeLocalization waiting;
    // Holds the initialization open until CompleteInitialization is called, which gives the test a
    // moment in which a change has to wait.
    waiting.SetManualInitialization(true);
    waiting.Initialize().Forget();
    // The fixture's own localization is unbound first, and the waiting one has to be in place
    // before the pop-up is created and looks it up.
    Container().Unbind<platform::Localization>();
    Container().Bind<platform::Localization>(waiting);
    auto& popUp = Create("lang.json");
    Frame();  // the buttons are wired on the first frame
    auto* selector = popUp.GetComponent<LocaleSelector>();
    Tap(popUp, "Ru");
    // The first tap closes the selector until its change is through, so the tap on the other
    // language is dropped and not queued.
    EXPECT_FALSE(selector->CanChange());
    Tap(popUp, "En");
    Frames(3);
    EXPECT_TRUE(waiting.Selections().empty()) << "waits for the library";
    waiting.CompleteInitialization();
    // The waiting change goes through as soon as initialization completes, without another frame,
    // and only the first tap is in the list.
    EXPECT_EQ(waiting.Selections(), (std::vector<std::string>{"ru"}));
    EXPECT_EQ(waiting.SelectedLocale().code, "ru");
    EXPECT_TRUE(selector->CanChange());
    Tap(popUp, "En");
    EXPECT_EQ(waiting.SelectedLocale().code, "en");
}

TEST_F(LanguageTest, MoreButtonsThanLocalesLeavesTheSelectorClosed) {
    // One locale for two buttons: the second has index 1, past the end of a list of length 1.
    localization.SetLocales({{"en", "English"}});
    auto& popUp = Create("lang.json");
    Frame();
    Tap(popUp, "Ru");
    // The error reaches the log and not the test. It strikes after the selector has closed itself,
    // so even the tap on the first button, whose locale exists, is ignored afterwards.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Exception, "IndexError"));
    EXPECT_FALSE(popUp.GetComponent<LocaleSelector>()->CanChange());
    Tap(popUp, "En");
    EXPECT_TRUE(localization.Selections().empty()) << "dropped until the pop-up is made anew";
}

}  // namespace
}  // namespace app::testing
