/*
 * Drives the page opener with page files broken or removed on disk and checks the screen that
 * appears in place of the page. The fixture derives a second scene from the standard one, adding
 * an error template and a back-key handler. Tests then spoil a page file, open that page, read the
 * problem text and leave by button or back key. Whether leaving closes the screen or quits the app
 * depends on there being a page to stay on. The last test loads the standard scene, which has no
 * error template, and expects an exception instead.
 */
#include "app/page_error_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/page.h"
#include "app/page_opener.h"
#include "engine/errors.h"
#include "shell_fixture.h"

namespace app::testing {
namespace {

using engine::LogLevel;

// A page whose text field holds a number: the template names file and field.
constexpr const char* kBrokenPage = R"({"name": "Broken", "rect": {},
    "children": [{"name": "Title", "rect": {}, "components": [{"type": "Text", "text": 7}]}]})";

class PageErrorScreenTest : public ShellTest {
  protected:
    // The base constructor has already written nav.json and started the engine, so this only edits
    // a copy of the text and loads it. nav.json itself stays unchanged for tests that want no
    // error screen.
    void SetUp() override {
        std::ifstream in(root / "templates/nav.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string nav = text.str();
        const std::string plain = R"({"type": "PageOpener"})";
        // The closing brace in the searched text matters: it matches the PageOpener entry but not
        // PageOpenerInstaller. If nav.json no longer held this exact text, find would return npos
        // and replace would throw std::out_of_range.
        nav.replace(nav.find(plain), plain.size(),
                    R"({"type": "PageOpener", "pageErrorTemplate": "pages/error.json"},
                       {"type": "AndroidBackButtonHandler"})");
        Write("templates/nav_errors.json", nav);
        Write("templates/pages/error.json", R"({"name": "PageError",
            "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            "components": [{"type": "Image"},
                           {"type": "PageErrorScreen", "problemText": "Problem",
                            "wayOutButton": "WayOut", "closeLabel": "WayOut/Close",
                            "quitLabel": "WayOut/Quit"}],
            "children": [
              {"name": "Problem", "rect": {}, "components": [{"type": "Text"}]},
              {"name": "WayOut", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}],
               "children": [{"name": "Close", "rect": {}}, {"name": "Quit", "rect": {}}]}]})");
        LoadScene("nav_errors.json");
        Frame();
    }
    // Five frames of the default 0.125 s make 0.625 s, enough to outlast the 0.5 s page animation.
    void Settle() { Frames(5); }
    void Go(Page page) {
        Opener().Open(page);
        Settle();
    }
    void Break(Page page) {
        Write(std::string("templates/pages/") + PageName(page) + ".json", kBrokenPage);
    }
    // Null when no error screen is up. The helpers below dereference the result unchecked, so a
    // test asserts it is not null before calling them.
    engine::SceneObject* ErrorScreen() { return Scene().Find("Nav/Canvas/Pages/PageError"); }
    std::string Problem() {
        return ErrorScreen()->Find("Problem")->GetComponent<engine::Text>()->GetText();
    }
    // Both labels always exist in the template; the screen's choice shows only in which one is
    // active.
    bool LabelShown(const char* name) {
        return ErrorScreen()->Find(std::string("WayOut/") + name)->ActiveSelf();
    }
    void TapWayOut() { ErrorScreen()->Find("WayOut")->GetComponent<engine::Button>()->Click(); }
};

TEST_F(PageErrorScreenTest, ABrokenPageOverAPageToStayOnNamesFileAndFieldAndCloses) {
    Go(Page::StartMenu);
    Break(Page::Settings);
    // Opened without Settle, so the checks below see the state right after the call, before
    // another frame runs.
    Opener().Open(Page::Settings);
    ASSERT_NE(ErrorScreen(), nullptr);
    EXPECT_NE(Problem().find("pages/Settings.json"), std::string::npos) << Problem();
    // The path leads through kBrokenPage: first child (Title), its first component (Text), then
    // the text field holding 7.
    EXPECT_NE(Problem().find("/children/0/components/0/text"), std::string::npos) << Problem();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "pages/Settings.json"));
    EXPECT_EQ(Opener().CurrentPage(), Page::StartMenu);
    EXPECT_FALSE(Opener().IsOpening()) << "the lock is released at once";
    EXPECT_TRUE(LabelShown("Close"));
    EXPECT_FALSE(LabelShown("Quit"));
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"StartMenu", "PageError"}))
        << "the screen lies over the page";

    TapWayOut();
    Settle();
    EXPECT_EQ(ErrorScreen(), nullptr);
    EXPECT_FALSE(Eng().QuitRequested());
    Go(Page::Addons);
    EXPECT_EQ(Opener().CurrentPage(), Page::Addons) << "navigation goes on";
}

TEST_F(PageErrorScreenTest, ABrokenPageWithNothingToStayOnQuits) {
    // Null stands for a start with no page opened at all. StartLoading is a current page, yet the
    // expected result is the same: it does not count as one to stay on.
    for (Page current : {Page::Null, Page::StartLoading}) {
        SCOPED_TRACE(PageName(current));
        // A new engine per pass, so a quit requested in the first pass cannot satisfy the check in
        // the second.
        Restart();
        LoadScene("nav_errors.json");
        Frame();
        if (current != Page::Null) Go(current);
        Break(Page::StartMenu);
        Opener().Open(Page::StartMenu);
        ASSERT_NE(ErrorScreen(), nullptr);
        EXPECT_NE(Problem().find("pages/StartMenu.json"), std::string::npos) << Problem();
        EXPECT_TRUE(LabelShown("Quit"));
        EXPECT_FALSE(LabelShown("Close"));
        TapWayOut();
        EXPECT_TRUE(Eng().QuitRequested());
        // Files outlive Restart, so the valid page is put back for the next pass.
        Write("templates/pages/StartMenu.json", PageJson("StartMenu"));
    }
}

TEST_F(PageErrorScreenTest, TheBackKeyTakesTheWayOutAndNothingElse) {
    // A start menu that asks whether to leave on the back key, as the shipped one does.
    Write("templates/exit.json", R"({"name": "Exit", "rect": {}})");
    Write("templates/pages/StartMenu.json",
          PageJson("StartMenu",
                   R"([{"type": "ShowExitAppPopUp", "exitAppPopUpTemplate": "exit.json"}])"));
    Go(Page::StartMenu);
    Break(Page::Settings);
    Opener().Open(Page::Settings);
    ASSERT_NE(ErrorScreen(), nullptr);
    BackKey();
    Settle();
    EXPECT_EQ(ErrorScreen(), nullptr);
    EXPECT_EQ(Opener().CurrentPage(), Page::StartMenu);
    // Exit would hang under StartMenu if the same key press had also reached the page's own
    // back-key component.
    EXPECT_EQ(Scene().Find("Nav/Canvas/Pages/StartMenu/Exit"), nullptr)
        << "the press that closed the screen asked nothing more";
    EXPECT_FALSE(Eng().QuitRequested());
    BackKey();
    Settle();
    EXPECT_NE(Scene().Find("Nav/Canvas/Pages/StartMenu/Exit"), nullptr)
        << "the next press goes to the page as usual";

    Restart();
    LoadScene("nav_errors.json");
    Frame();
    // After the restart no page has been opened, so here the back key must quit rather than close.
    Break(Page::Politics);
    Opener().Open(Page::Politics);  // nothing to stay on
    ASSERT_NE(ErrorScreen(), nullptr);
    BackKey();
    Settle();
    EXPECT_TRUE(Eng().QuitRequested());
}

TEST_F(PageErrorScreenTest, AMissingPageFileIsShownToo) {
    Go(Page::StartMenu);
    std::filesystem::remove(root / "templates/pages/Instruction.json");
    Opener().Open(Page::Instruction);
    ASSERT_NE(ErrorScreen(), nullptr);
    EXPECT_NE(Problem().find("pages/Instruction.json: missing file"), std::string::npos)
        << Problem();
}

// Uses the plain fixture, whose PageOpener has no pageErrorTemplate. The exception then reaches
// the caller, and the opener must still not be left in its opening state.
TEST_F(ShellTest, WithoutAnErrorScreenABrokenPageStillFailsByName) {
    LoadScene("nav.json");
    Frame();
    Write("templates/pages/Settings.json", kBrokenPage);
    EXPECT_THROW(Opener().Open(Page::Settings), engine::TemplateError);
    EXPECT_FALSE(Opener().IsOpening());
}

}  // namespace
}  // namespace app::testing
