/*
 * Drives the page navigator through a real scene and checks which page is current, which page
 * objects exist and whether the navigation lock is held. A request to open or return takes the
 * lock, switches the current page at once and leaves the old page sliding out; requests made while
 * the lock is held are dropped. The tests therefore step time by hand, in frames of 0.125 s, and
 * must let the lock run out before the next request they expect to succeed. The later tests break
 * the page registry on purpose, or reach the navigator through a clicked button.
 */
#include <gtest/gtest.h>

#include "app/page.h"
#include "app/page_opener.h"
#include "app/page_provider.h"
#include "engine/errors.h"
#include "shell_fixture.h"

namespace app::testing {
namespace {

using engine::LogLevel;

// Starts a test just after the navigator's first frame, with nav.json loaded and no page open yet.
// Tests that need their own scene, or the state before that frame, derive from ShellTest directly.
class NavigatorTest : public ShellTest {
  protected:
    void SetUp() override {
        LoadScene("nav.json");
        Frame();  // the navigator's first frame: lock length 0.375 s
    }
    // Waits out the lock (and the slides) of the last accepted navigation.
    void Settle() { Frames(5); }
    // Five frames are 0.625 s, longer than both the 0.375 s lock and the 0.5 s slide of nav.json.
    // When Go returns, the next request is accepted and the page left behind has been destroyed.
    void Go(Page page) {
        Opener().Open(page);
        Settle();
    }
};

TEST_F(NavigatorTest, LockDropsASecondOpenAndAcceptsOneAfterItReleases) {
    EXPECT_FLOAT_EQ(Opener().OpeningTime(), 0.375f);
    Opener().Open(Page::StartMenu);
    EXPECT_TRUE(Opener().IsOpening());
    // 0.125 s have passed, so both requests below fall within the lock. Neither is queued:
    // StartMenu stays current, and Settings has to be requested again after the release.
    Frame();
    Opener().Open(Page::Settings);  // another page, within the lock
    Opener().Return(Page::Politics);
    EXPECT_EQ(Opener().CurrentPage(), Page::StartMenu);
    Frame();
    EXPECT_TRUE(Opener().IsOpening()) << "0.25 s into a 0.375 s lock";
    Frame();
    EXPECT_FALSE(Opener().IsOpening()) << "released by the delayed call at 0.375 s";
    Opener().Open(Page::Settings);
    EXPECT_EQ(Opener().CurrentPage(), Page::Settings);
    // StartMenu began to slide out when Settings was accepted just above, with no frame run since,
    // so both objects are still children of Pages, the older one first.
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"StartMenu", "Settings"}))
        << "the earlier page is still sliding out";
}

// Built on ShellTest because NavigatorTest's SetUp already runs the first frame, and the lock
// length is still 0 before it. An open made this early is accepted and holds the lock just until
// the next frame, which also brings the length to 0.375 s.
TEST_F(ShellTest, OpeningTimeIsZeroBeforeTheNavigatorsFirstFrame) {
    LoadScene("nav.json");
    EXPECT_FLOAT_EQ(Opener().OpeningTime(), 0.0f);
    Opener().Open(Page::StartLoading);
    EXPECT_TRUE(Opener().IsOpening());
    Frame();
    EXPECT_FALSE(Opener().IsOpening()) << "the zero-length lock ends with its delayed call";
    EXPECT_FLOAT_EQ(Opener().OpeningTime(), 0.375f);
    Opener().Open(Page::StartMenu);
    EXPECT_EQ(Opener().CurrentPage(), Page::StartMenu);
}

// Opening Settings forward remembers the page it was opened from, unless that page is Politics or
// Instruction. Those two lead back to Settings themselves, so remembering them would trap the user
// in a loop between the two pages.
TEST_F(NavigatorTest, SettingsRemembersWhereItWasOpenedFromThroughPoliticsAndInstruction) {
    Go(Page::StartMenu);
    Go(Page::Settings);
    EXPECT_EQ(Opener().PageToReturnFromSettings(), Page::StartMenu);
    Go(Page::Politics);
    Opener().AndroidBackButtonHandler();  // Politics -> Settings, a return
    Settle();
    EXPECT_EQ(Opener().CurrentPage(), Page::Settings);
    EXPECT_EQ(Opener().PageToReturnFromSettings(), Page::StartMenu);
    Go(Page::Instruction);
    Go(Page::Settings);  // forward from Instruction keeps the remembered page
    EXPECT_EQ(Opener().PageToReturnFromSettings(), Page::StartMenu);
    Go(Page::Politics);
    // An explicit Return to Settings must leave the remembered page alone, just like the back key
    // above.
    Opener().Return(Page::Settings);
    Settle();
    EXPECT_EQ(Opener().PageToReturnFromSettings(), Page::StartMenu);
    Opener().ReturnToLastPageFromSettings();
    Settle();
    EXPECT_EQ(Opener().CurrentPage(), Page::StartMenu);

    // From an ordinary page the memory is overwritten: StartMenu gives way to Addons.
    Go(Page::Addons);
    Go(Page::Settings);
    EXPECT_EQ(Opener().PageToReturnFromSettings(), Page::Addons);
}

// With nothing remembered, the way back from Settings is Page::Null. Both routes out must then be
// ignored without taking the lock, or the next real request would be dropped.
TEST_F(NavigatorTest, SettingsReturnDoesNothingBeforeAnythingIsRemembered) {
    Opener().Return(Page::Settings);  // a return never remembers
    Settle();
    EXPECT_EQ(Opener().PageToReturnFromSettings(), Page::Null);
    Opener().ReturnToLastPageFromSettings();
    Opener().AndroidBackButtonHandler();
    EXPECT_FALSE(Opener().IsOpening());
    EXPECT_EQ(Opener().CurrentPage(), Page::Settings);
}

// One row per page. Where current and expected are equal, the back key must do nothing at all, not
// reopen the same page.
TEST_F(NavigatorTest, BackKeyStepOfEveryPage) {
    struct Case {
        Page current;
        Page expected;  // the current page afterwards
    };
    const Case cases[] = {
        {Page::Addons, Page::StartMenu},
        {Page::AddonInfo, Page::Addons},
        {Page::AddonMoreInfo, Page::AddonInfo},
        {Page::AddonPreInstaller, Page::AddonMoreInfo},
        {Page::AddonInstaller, Page::AddonPreInstaller},
        {Page::Settings, Page::NoConnection},  // remembered below
        {Page::Politics, Page::Settings},
        {Page::Instruction, Page::Settings},
        {Page::StartLoading, Page::StartLoading},
        {Page::StartMenu, Page::StartMenu},
        {Page::NoConnection, Page::NoConnection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PageName(c.current));
        // Gives every row the same starting page. The Settings row depends on it: Settings is
        // opened from NoConnection, so that is what it remembers and where the back key leads.
        Go(Page::NoConnection);
        Go(c.current);
        Opener().AndroidBackButtonHandler();
        // Go has already waited out its own lock, so a lock seen here can come only from the back
        // key.
        EXPECT_EQ(Opener().IsOpening(), c.expected != c.current);
        Settle();
        EXPECT_EQ(Opener().CurrentPage(), c.expected);
        // New pages are added as the last child, so the last name is the page that was opened most
        // recently.
        EXPECT_EQ(PageNames().back(), PageName(c.expected));
    }
}

TEST_F(NavigatorTest, BackKeyOnTheFirstPageBeforeAnyOpenDoesNothing) {
    Opener().AndroidBackButtonHandler();
    EXPECT_FALSE(Opener().IsOpening());
    EXPECT_TRUE(PageNames().empty());
}

// Opening the page that is already current is not a special case: a new object is made and slides
// in while the old one slides out. Code that keeps a pointer to the current page's object must
// fetch it again after such an open.
TEST_F(NavigatorTest, OpenOfTheCurrentPageMakesASecondInstance) {
    Go(Page::AddonInstaller);
    engine::SceneObject* first = Opener().CurrentPageObject();
    Opener().Open(Page::AddonInstaller);
    engine::SceneObject* second = Opener().CurrentPageObject();
    EXPECT_NE(first, second);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"AddonInstaller", "AddonInstaller"}));
    EXPECT_EQ(Pages()->Children().back().get(), second) << "the new page is drawn on top";
    Settle();
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"AddonInstaller"}));
    EXPECT_EQ(Opener().CurrentPageObject(), second);
}

// Without a connection the request is redirected to NoConnection instead of being refused, and it
// uses the forward slide like any other open.
TEST_F(NavigatorTest, OpenIfHasConnectionOpensNoConnectionWithTheForwardSlide) {
    Go(Page::StartMenu);
    reachability.Set(platform::NetworkReachability::NotReachable);
    Opener().OpenIfHasConnection(Page::Addons);
    EXPECT_EQ(Opener().CurrentPage(), Page::NoConnection);
    // Forward: the new page starts one canvas width to the right.
    EXPECT_FLOAT_EQ(Opener().CurrentPageObject()->LocalPosition().x, 1080.0f);
    reachability.Set(platform::NetworkReachability::ViaCarrier);
    Settle();
    Opener().OpenIfHasConnection(Page::Addons);
    EXPECT_EQ(Opener().CurrentPage(), Page::Addons);
}

// The registry lookup happens after the lock is taken but before the current page is touched. A
// failed lookup therefore throws out of Open and leaves the page as it was, while the lock still
// runs its normal time.
TEST_F(ShellTest, AMissingTemplateKeepsTheCurrentPageAndReleasesTheLock) {
    // A registry without Addons.
    Write("templates/pages/StartMenu.json", PageJson("StartMenu"));
    Write("templates/small.json", R"({
        "name": "Nav",
        "children": [
          {"name": "Canvas",
           "components": [{"type": "Canvas"},
                          {"type": "PageAnimator", "AnimationDuration": 0.5,
                           "positionAnimationParameters": "data/slides.json"}],
           "children": [{"name": "Pages", "components": [{"type": "PageOpener"}]}]},
          {"name": "Registry", "components": [{"type": "PageProvider", "pageTemplateMap": [
              {"pageTemplate": "pages/StartMenu.json", "page": "StartMenu"}]}]},
          {"name": "Installers",
           "components": [{"type": "PageAnimatorInstaller"}, {"type": "PageOpenerInstaller"},
                          {"type": "PageProviderInstaller"}]}
        ]
    })");
    LoadScene("small.json");
    Frame();
    Opener().Open(Page::StartMenu);
    Frames(5);
    engine::SceneObject* menu = Opener().CurrentPageObject();
    try {
        Opener().Open(Page::Addons);
        ADD_FAILURE() << "expected a key-not-found error";
    } catch (const engine::KeyNotFoundError& e) {
        // The message has to name the missing page, so the exception is caught and read instead of
        // just being expected.
        EXPECT_NE(std::string(e.what()).find("Addons"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Opener().CurrentPage(), Page::StartMenu);
    EXPECT_EQ(Opener().CurrentPageObject(), menu);
    EXPECT_TRUE(Opener().IsOpening()) << "the lock was taken before the lookup";
    // Three frames are 0.375 s, exactly the lock length.
    Frames(3);
    EXPECT_FALSE(Opener().IsOpening());
    // Long enough for a 0.5 s slide to finish, had the failed open started one. StartMenu must
    // still be there.
    Frames(5);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"StartMenu"})) << "nothing slid";
}

// The key is the page, not the template: rows two and three clash on Settings although their
// templates differ. The first entry for a page wins, and rows after the clash are not read, which
// is why Politics has no template here.
TEST_F(ShellTest, ADuplicatePageInTheRegistryIsAnArgumentErrorNamingThePage) {
    Write("templates/dup.json", R"({"name": "Registry", "components": [{"type": "PageProvider",
        "pageTemplateMap": [
          {"pageTemplate": "pages/StartMenu.json", "page": "StartMenu"},
          {"pageTemplate": "pages/Settings.json", "page": "Settings"},
          {"pageTemplate": "pages/Politics.json", "page": "Settings"},
          {"pageTemplate": "pages/Politics.json", "page": "Politics"}]}]})");
    auto& registry = Create("dup.json");
    // Creation through the container does not throw; the error goes to the log and the component
    // stays usable. The Russian text says that the key Settings already exists in the dictionary.
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "Ключ Settings уже существует в словаре"))
        << "the creation step's error is logged";
    auto* provider = registry.GetComponent<PageProvider>();
    EXPECT_EQ(provider->GetPageTemplate(Page::StartMenu).Path(), "pages/StartMenu.json");
    EXPECT_EQ(provider->GetPageTemplate(Page::Settings).Path(), "pages/Settings.json");
    EXPECT_THROW(provider->GetPageTemplate(Page::Politics), engine::KeyNotFoundError)
        << "the walk stops at the duplicate";

    // Calling OnCreate by hand, outside any scene, shows that the component itself throws and that
    // the logging above is done by whoever creates it.
    PageProvider direct;
    direct.SetPageTemplateMap({{Template("pages/Instruction.json"), Page::Instruction},
                               {Template("pages/Instruction.json"), Page::Instruction}});
    try {
        direct.OnCreate();
        ADD_FAILURE() << "expected an argument error";
    } catch (const engine::ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Ключ Instruction уже существует в словаре");
    }
}

// The button goes through the same lock as a direct call, so its first click is lost, not delayed.
TEST_F(NavigatorTest, OpenPageOnClickOpensItsPageAndIsDroppedDuringTheLock) {
    Write("templates/open_button.json", R"({"name": "Open", "rect": {}, "components": [
        {"type": "Image"}, {"type": "Button"},
        {"type": "OpenPageOnClick", "pageToOpen": "Instruction"}]})");
    auto* button = Create("open_button.json").GetComponent<engine::Button>();
    Opener().Open(Page::StartMenu);
    button->Click();  // within the lock
    EXPECT_EQ(Opener().CurrentPage(), Page::StartMenu);
    Settle();
    button->Click();
    EXPECT_EQ(Opener().CurrentPage(), Page::Instruction);

    // Created plainly, without injection: a named error in the log, no crash.
    auto& plain = engine::Instantiate(Scene(), Template("open_button.json"));
    // Lets the lock of the last click run out, so that it cannot be what stops the click below.
    Settle();
    plain.GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "OpenPageOnClick was not injected"));
    EXPECT_EQ(Opener().CurrentPage(), Page::Instruction);
}

}  // namespace
}  // namespace app::testing
