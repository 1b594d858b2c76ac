/*
 * Runs the app's pages as a user would meet them: start-up, the loading bar, the start menu,
 * settings, and the ways back by button or key. SetUp only writes templates, so a test can first
 * prepare stored settings, reachability and random draws, and then load the shell scene with Boot
 * or ToStartMenu. From there the tests click buttons on the current page and compare the page
 * reached with the number of interstitials requested. The two are independent: a click during the
 * navigation lock can still request an ad although its page change is dropped.
 */
#include <gtest/gtest.h>

#include "app/android_back_button_handler.h"
#include "app/application_start_point.h"
#include "app/loading_bar.h"
#include "app/no_connection_page.h"
#include "app/politics_page.h"
#include "app/return_button.h"
#include "app/settings_page.h"
#include "app/start_loading_page.h"
#include "app/start_menu_page.h"
#include "engine/ui/ui.h"
#include "shell_fixture.h"

namespace app::testing {
namespace {

// The extra text lands right behind the Button component inside the array, so it must begin with a
// comma, as in the Settings button below.
std::string Button(const std::string& name, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "rect": {},
               "components": [{"type": "Image"}, {"type": "Button"})" +
           extra + "]}";
}

// The navigator scene with the start-up component and the back key, and pages with their
// components.
class StartPagesTest : public ShellTest {
  protected:
    // Replaces some of the empty standard pages with ones that carry components. The rest, Addons
    // among them, stay empty. Nothing is loaded yet.
    void SetUp() override {
        Write("templates/shell.json", R"({"name": "Shell", "children": [
            {"template": "nav.json"},
            {"name": "Start", "components": [{"type": "ApplicationStartPoint"},
                                             {"type": "AndroidBackButtonHandler"}]}]})");
        // Object paths count from the root of the page: LoadingBar sits on Bar itself and still
        // names its child as Bar/Fill.
        Write("templates/pages/StartLoading.json",
              PageJson("StartLoading", R"([{"type": "StartLoadingPage", "loadingBar": "Bar"}])",
                       R"([{"name": "Bar", "rect": {},
                            "components": [{"type": "LoadingBar", "loadingProgressBar": "Bar/Fill",
                                            "loadingText": "Bar/Loading", "loadedText": "Bar/Loaded",
                                            "loadPercentText": "Bar/Percent"}],
                            "children": [
                              {"name": "Fill", "rect": {}, "components": [{"type": "Image"}]},
                              {"name": "Percent", "rect": {}, "components": [{"type": "Text"}]},
                              {"name": "Loading", "rect": {}},
                              {"name": "Loaded", "rect": {}}]}])"));
        // The two buttons work differently: StartMenuPage handles Addons in code, while Settings
        // carries its own OpenPageOnClick.
        Write("templates/pages/StartMenu.json",
              PageJson("StartMenu", R"([{"type": "StartMenuPage", "openAddonsButton": "Addons"}])",
                       "[" + Button("Addons") + "," +
                           Button("Settings",
                                  R"(, {"type": "OpenPageOnClick", "pageToOpen": "Settings"})") +
                           "]"));
        Write("templates/pages/Politics.json",
              PageJson("Politics", R"([{"type": "PoliticsPage", "policyAcceptButton": "Accept"}])",
                       "[" + Button("Accept") + "]"));
        Write(
            "templates/pages/NoConnection.json",
            PageJson("NoConnection", R"([{"type": "NoConnectionPage", "reloadButton": "Reload"}])",
                     "[" + Button("Reload") + "]"));
        Write("templates/language.json", R"({"name": "LanguagePopUp", "rect": {}})");
        Write("templates/pages/Settings.json",
              PageJson("Settings", R"([{"type": "SettingsPage", "selectLanguageButton": "Language",
                                       "selectLanguagePopUpTemplate": "language.json",
                                       "returnButton": "Return"}])",
                       "[" + Button("Language") + "," + Button("Return") + "]"));
        Write(
            "templates/pages/Instruction.json",
            PageJson(
                "Instruction", "[]",
                "[" + Button("Back", R"(, {"type": "ReturnButton", "pageToReturn": "Settings"})") +
                    "]"));
    }

    void Boot() {
        LoadScene("shell.json");
        Frame();  // first frames: the start page opens
    }
    // Runs until the start menu is current (the start bar: 0.5 s wait, 1.5 s fill, 0.3 s pause).
    void ToStartMenu() {
        // The draws are queued before Boot because the bar takes them once it starts. The three
        // phases add up to 0.5 + 1.5 + 0.3 = 2.3 s; the 40 frames below are 5 s, which also covers
        // the slide to the start menu and the lock.
        random.floats = {1.5f, 0.3f};
        random.ints = {50};
        Boot();
        Frames(40);
        ASSERT_EQ(Opener().CurrentPage(), Page::StartMenu);
    }
    // Looks only at the current page. To press a button on a page that is sliding out, keep a
    // pointer to it from before the change. A failed assertion here leaves this helper, not the
    // calling test.
    void Click(const std::string& path) {
        auto* object = Opener().CurrentPageObject()->Find(path);
        ASSERT_NE(object, nullptr) << path;
        object->GetComponent<engine::Button>()->Click();
    }
};

// A missing value means sound on; a stored one turns it on only if it is exactly 1, so 7 and -1
// count as off.
TEST_F(StartPagesTest, StartUpSetsTheFrameRateAndReadsTheSoundSetting) {
    struct Case {
        const char* stored;  // nullptr: a fresh install
        int value;
        bool sound;
    };
    for (const Case c :
         {Case{nullptr, 0, true}, Case{"VolumeValue", 1, true}, Case{"VolumeValue", 0, false},
          Case{"VolumeValue", 7, false}, Case{"VolumeValue", -1, false}}) {
        SCOPED_TRACE(c.value);
        settings.Clear();
        if (c.stored) settings.Preset(c.stored, c.value);
        // The frame rate and the sound flag first get values other than the expected ones, so the
        // checks pass only if start-up really sets both.
        Eng().SetTargetFrameRate(30);
        ApplicationStartPoint::IsSoundEnabled = !c.sound;
        // No frame is run afterwards: both values must already be in place when the scene has
        // loaded.
        LoadScene("shell.json");
        EXPECT_EQ(Eng().TargetFrameRate(), 60);
        EXPECT_EQ(ApplicationStartPoint::IsSoundEnabled, c.sound);
        EXPECT_TRUE(settings.Writes().empty()) << "start-up only reads";
        // The next case needs an empty scene. Stored settings survive a restart, which is why the
        // loop clears them at the top.
        Restart();
    }
}

TEST_F(StartPagesTest, TheFirstFrameOpensStartLoadingOrNoConnection) {
    Boot();
    EXPECT_EQ(Opener().CurrentPage(), Page::StartLoading);
    Restart();
    // Set before Boot, since the choice of the first page falls in the first frame.
    reachability.Set(platform::NetworkReachability::NotReachable);
    Boot();
    EXPECT_EQ(Opener().CurrentPage(), Page::NoConnection);
    // 5 s would be enough for the 2.3 s bar to finish and open another page, if one were running.
    Frames(40);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"NoConnection"})) << "no bar runs";
}

TEST_F(StartPagesTest, TheStartBarLeadsToTheStartMenuWithTheBannerHidden) {
    random.floats = {1.5f, 0.3f};
    random.ints = {50};
    Boot();
    EXPECT_FALSE(BannerShown());
    Frames(3);  // 0.375 s of the half-second wait
    EXPECT_TRUE(random.calls.empty()) << "the bar has not started";
    // The fourth frame completes the 0.5 s wait. The bar then takes all its draws at once: two
    // floats and one integer.
    Frame();
    EXPECT_EQ(random.calls.size(), 3u);
    Frames(40);
    EXPECT_EQ(Opener().CurrentPage(), Page::StartMenu);
    EXPECT_FALSE(BannerShown());
}

TEST_F(StartPagesTest, ReachabilityLostDuringTheBarLeadsToNoConnection) {
    random.floats = {1.5f, 0.3f};
    random.ints = {50};
    Boot();
    // 0.75 s after the first frame: the wait is over and the bar is filling. Reachability was good
    // at start-up, so the outcome shows that it is checked again before the start menu opens.
    Frames(6);
    reachability.Set(platform::NetworkReachability::NotReachable);
    Frames(40);
    EXPECT_EQ(Opener().CurrentPage(), Page::NoConnection);
}

TEST_F(StartPagesTest, AddonsPressedTwiceRequestsTwoInterstitialsButOpensOnce) {
    ToStartMenu();
    inter.shows = 0;
    // The pointer is taken before the first click, because afterwards the current page is Addons
    // and Click would search there.
    auto* addons = Opener().CurrentPageObject()->Find("Addons")->GetComponent<engine::Button>();
    addons->Click();
    addons->Click();  // the start menu is still there, sliding out
    // The ad is requested before the lock has any say, so both presses count, while the second
    // page change is dropped. The banner, hidden on the start menu, comes on with this step.
    EXPECT_EQ(inter.shows, 2);
    EXPECT_TRUE(BannerShown());
    EXPECT_EQ(Opener().CurrentPage(), Page::Addons);
    Frames(5);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Addons"}));
}

TEST_F(StartPagesTest, AcceptingThePolicyReturnsToTheStartMenuWithTheBackwardSlide) {
    ToStartMenu();
    Opener().Open(Page::Politics);
    Frames(5);
    Click("Accept");
    EXPECT_EQ(Opener().CurrentPage(), Page::StartMenu);
    // The backward slide starts at [-1, 0], so x = -1 x 1080.
    EXPECT_FLOAT_EQ(Opener().CurrentPageObject()->LocalPosition().x, -1080.0f)
        << "a return comes in from the left";
}

TEST_F(StartPagesTest, ReloadRepeatsTheReachabilityCheck) {
    reachability.Set(platform::NetworkReachability::NotReachable);
    Boot();
    Frames(5);
    engine::SceneObject* first = Opener().CurrentPageObject();
    Click("Reload");
    EXPECT_EQ(Opener().CurrentPage(), Page::NoConnection);
    // The old page is still sliding out at this moment, so the two objects exist side by side and
    // comparing their addresses is meaningful.
    EXPECT_NE(Opener().CurrentPageObject(), first) << "a new no-connection page slides in";
    // Waits out the lock of the first reload; without it the second one would be dropped.
    Frames(5);
    reachability.Set(platform::NetworkReachability::ViaLocalNetwork);
    Click("Reload");
    EXPECT_EQ(Opener().CurrentPage(), Page::StartLoading);
}

// Nothing guards against a pop-up that is already open, so each click adds another on top of the
// page. The page's own return button goes back to the remembered start menu without an ad, unlike
// the ReturnButton component in the next test.
TEST_F(StartPagesTest, LanguageButtonTwiceMakesTwoPopUpsAndReturnRequestsNoAd) {
    ToStartMenu();
    Click("Settings");
    Frames(5);
    ASSERT_EQ(Opener().CurrentPage(), Page::Settings);
    Click("Language");
    Click("Language");
    engine::SceneObject* page = Opener().CurrentPageObject();
    int popUps = 0;
    for (const auto& child : page->Children()) popUps += child->Name() == "LanguagePopUp";
    EXPECT_EQ(popUps, 2);
    EXPECT_EQ(page->Children().back()->Name(), "LanguagePopUp");
    inter.shows = 0;
    Click("Return");
    EXPECT_EQ(inter.shows, 0);
    EXPECT_EQ(Opener().CurrentPage(), Page::StartMenu);
}

TEST_F(StartPagesTest, ReturnButtonDuringTheLockStillRequestsAnInterstitial) {
    ToStartMenu();
    Click("Settings");
    Frames(5);
    Opener().Open(Page::Instruction);
    // Cleared here so that the counts below belong to the Back button alone.
    inter.shows = 0;
    Click("Back");  // within the lock
    // The component asks for the ad whether or not the navigator accepts the return. The first
    // press costs an ad and leads nowhere; the second, after the lock, does both.
    EXPECT_EQ(inter.shows, 1);
    EXPECT_EQ(Opener().CurrentPage(), Page::Instruction);
    Frames(5);
    Click("Back");
    EXPECT_EQ(inter.shows, 2);
    EXPECT_EQ(Opener().CurrentPage(), Page::Settings);
}

// The key requests an ad even on pages it cannot leave, such as StartLoading and StartMenu. The
// scripted ad answers at once, so it does not hold up the bar or the navigation.
TEST_F(StartPagesTest, BackKeyRequestsAnInterstitialOnEveryPress) {
    random.floats = {1.5f, 0.3f};
    random.ints = {50};
    Boot();
    BackKey();
    EXPECT_EQ(inter.shows, 1);
    EXPECT_EQ(Opener().CurrentPage(), Page::StartLoading);
    Frames(40);
    ASSERT_EQ(Opener().CurrentPage(), Page::StartMenu);
    BackKey();
    // One more than before the 40 frames, so neither the bar nor the arrival at the start menu
    // requested an ad of its own.
    EXPECT_EQ(inter.shows, 2);
    EXPECT_EQ(Opener().CurrentPage(), Page::StartMenu);
    Click("Settings");
    Frames(5);
    BackKey();
    // Opening Settings by its button adds nothing to the count; the increase comes from the key.
    EXPECT_EQ(inter.shows, 3);
    EXPECT_EQ(Opener().CurrentPage(), Page::StartMenu);
    Frame();
    EXPECT_EQ(inter.shows, 3) << "only the frame the key went down";
}

}  // namespace
}  // namespace app::testing
