// The remove button of the more-info and installer pages: its pop-up names the add-on, cancel
// and the back key keep the file, confirm deletes it and the page (and then the list) shows
// the entry as not installed; a failure says why and changes nothing.
#include <gtest/gtest.h>

#include <set>

#include "catalogue/addon_remove_view.h"
#include "catalogue_fixture.h"
#include "engine/errors.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace app::testing {
namespace {

// Puts an add-on file into the fake file system, opens a page, and drives the removal through real
// taps and key presses. Each test then reads back the file, the labels on the page and, in
// several, the toast and the analytics events. The file has to be in place before OpenPage, and
// the tests give the UI a few frames after a tap before they read the page. The failure cases
// share one parameterised test that changes the file system between the question and the
// confirmation.
constexpr const char* kTarget = "/data/addons/sky_islands.zip";
constexpr const char* kPopUp = "RemoveAddonPopUp";
// An intact copy: the catalogue's own bytes, so the entry is up to date and offers Open.
const std::string kCopy = ShippedBytes("addons/sky_islands.zip");

class RemovePagesTest : public CatalogueTest {
  protected:
    RemovePagesTest() { Choose("sky_islands"); }

    // Adds up booleans over the direct children of the current page's object. A pop-up that is
    // closed but still listed as a child is left out by IsLive(), so 0 means closed and 2 would
    // mean a second one was stacked on the first.
    int LivePopUps() {
        int n = 0;
        for (const auto& c : Current().Children()) n += c->IsLive() && c->Name() == kPopUp;
        return n;
    }
    // Leaves the page with exactly one pop-up open, which the callers need before they tap its
    // buttons. ASSERT_EQ works here because the function returns void.
    void AskToRemove() {
        Tap("Safe/Header/Remove");
        Frames(4);
        ASSERT_EQ(LivePopUps(), 1);
    }
    // A key down for one frame, then up.
    void Press(engine::Key key) {
        // Down and up get a frame each, so the UI sees the key held for one frame and released in
        // the next. Both in one frame could cancel out before a frame looks at the input.
        Ui().GetInput().KeyDown(key);
        Frame(1.0 / 60);
        Ui().GetInput().KeyUp(key);
        Frame(1.0 / 60);
    }
    // Lists the outcome of each removal event in the order it was sent. An outcome without a value
    // becomes an empty text rather than being dropped, so comparing with a one-element vector also
    // proves that nothing was reported twice.
    std::vector<std::string> RemovalEvents() {
        std::vector<std::string> out;
        for (const auto& e : analytics.Events()) {
            if (e.name != "Addon removal") continue;
            for (const auto& [name, value] : e.parameters) {
                if (name == "Outcome") out.push_back(value.value_or(""));
            }
        }
        return out;
    }
};

TEST_F(RemovePagesTest, OnlyAnInstalledEntryOffersRemove) {
    OpenPage(Page::AddonMoreInfo);
    EXPECT_FALSE(Shown("Safe/Header/Remove"));
    fileSystem.AddFile(kTarget, kCopy);
    // Opened again after the file appears, so both halves of the test look at a freshly opened
    // page.
    OpenPage(Page::AddonMoreInfo);
    EXPECT_TRUE(Shown("Safe/Header/Remove"));
    EXPECT_TRUE(Shown("Safe/Open"));
    EXPECT_EQ(TextAt("Safe/Header/Remove/Label"), "Remove");
}

// A copy with other bytes than the catalogue's offers Update instead of Open: it is still
// installed, so it can still be removed.
TEST_F(RemovePagesTest, AnEntryWithAnUpdateOffersRemoveToo) {
    fileSystem.AddFile(kTarget, "an older copy");
    OpenPage(Page::AddonMoreInfo);
    // Whether the copy matches the catalogue is known only when the index has finished checking.
    // Looking for a missing Open button before that would prove nothing about the update case.
    ASSERT_TRUE(RunUntil([&] { return !installedIndex->Checking(); }));
    Frames(2);
    EXPECT_FALSE(Shown("Safe/Open"));
    ASSERT_TRUE(Shown("Safe/Header/Remove"));
    AskToRemove();
    Tap(std::string(kPopUp) + "/Panel/Buttons/Remove");
    Frames(4);
    EXPECT_FALSE(fileSystem.Exists(kTarget));
    EXPECT_FALSE(Shown("Safe/Header/Remove"));
}

TEST_F(RemovePagesTest, TheTitleGivesWayToTheButtonOnlyWhileItShows) {
    OpenPage(Page::AddonMoreInfo);
    // Copied as a number while no button shows; this is the baseline for both later comparisons.
    const float wide = Get<engine::RectTransform>("Safe/Header/Title").OffsetMax().x;
    fileSystem.AddFile(kTarget, kCopy);
    OpenPage(Page::AddonMoreInfo);
    // Kept by reference, so the last check of the test reads the same title after the removal has
    // changed it.
    auto& title = Get<engine::RectTransform>("Safe/Header/Title");
    const float buttonLeft = Get<engine::RectTransform>("Safe/Header/Remove").ScreenRect().x;
    // With the button showing, the title's right side moves in by 256 + 24 = 280 units. The next
    // check confirms on screen that the title ends before the button starts, whatever the offsets
    // say.
    EXPECT_FLOAT_EQ(title.OffsetMax().x, wide - 256 - 24);
    EXPECT_LT(title.ScreenRect().x + title.ScreenRect().w, buttonLeft);
    AskToRemove();
    Tap(std::string(kPopUp) + "/Panel/Buttons/Remove");
    Frames(4);
    EXPECT_FLOAT_EQ(title.OffsetMax().x, wide) << "the whole width again";
}

TEST_F(RemovePagesTest, ThePopUpNamesTheAddonInTheUsersLanguage) {
    fileSystem.AddFile(kTarget, kCopy);
    for (const auto& [locale, question] :
         {std::pair{"en", "Remove Sky Islands? Its file is deleted from this device."},
          std::pair{"ru", "Удалить «Небесные острова»? Файл будет удалён с устройства."}}) {
        SCOPED_TRACE(locale);
        // The strings are loaded and the locale selected before the page opens, so the page is
        // opened in that language. The first turn leaves its pop-up unanswered, and AskToRemove
        // still demands exactly one in the second turn, so reopening the page must not carry the
        // old one over.
        LoadStrings(locale);
        localization.SetSelectedLocale(*localization.FindLocale(locale));
        OpenPage(Page::AddonMoreInfo);
        AskToRemove();
        EXPECT_EQ(TextAt(std::string(kPopUp) + "/Panel/Text"), question);
    }
}

TEST_F(RemovePagesTest, CancelAndTheBackKeyCloseThePopUpAndKeepTheFile) {
    // The test brings its own object with the back button component, for the BackKey calls further
    // down.
    Write("templates/back_key.json",
          R"({"name": "BackKey", "components": [{"type": "AndroidBackButtonHandler"}]})");
    Create("back_key.json");
    fileSystem.AddFile(kTarget, kCopy);
    OpenPage(Page::AddonMoreInfo);
    AskToRemove();
    Tap(std::string(kPopUp) + "/Panel/Buttons/Cancel");
    Frames(4);
    EXPECT_EQ(LivePopUps(), 0);

    // Asking a second time also shows that a cancelled pop-up can be opened again.
    AskToRemove();
    BackKey();
    Frames(4);
    EXPECT_EQ(LivePopUps(), 0) << "the back key closes the pop-up";
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonMoreInfo) << "and leaves the page alone";

    EXPECT_EQ(fileSystem.Content(kTarget), kCopy);
    EXPECT_TRUE(Shown("Safe/Open"));
    EXPECT_TRUE(Shown("Safe/Header/Remove"));
    // Backing out is not an outcome, so neither Cancel nor the back key may send a removal event.
    EXPECT_TRUE(RemovalEvents().empty());

    // The same key now reaches the page, which shows that the closed pop-up no longer takes it.
    BackKey();
    Frames(6);
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonInfo) << "without a pop-up it is back again";
}

TEST_F(RemovePagesTest, ConfirmDeletesTheFileAndTheMoreInfoPageOffersInstallAgain) {
    fileSystem.AddFile(kTarget, kCopy);
    // A second installed add-on acts as the control: its bytes must be unchanged after the
    // removal.
    fileSystem.AddFile("/data/addons/crystal_caves.zip", ShippedBytes("addons/crystal_caves.zip"));
    OpenPage(Page::AddonMoreInfo);
    // Makes sure the line is there beforehand, otherwise its absence at the end would pass for a
    // page that had never shown it.
    ASSERT_TRUE(Shown("Safe/State"));
    AskToRemove();
    Tap(std::string(kPopUp) + "/Panel/Buttons/Remove");
    // Read before the extra frames are run: the file is gone by the time Tap returns, and the
    // frames are for the page to catch up.
    EXPECT_FALSE(fileSystem.Content(kTarget).has_value());
    EXPECT_EQ(fileSystem.Content("/data/addons/crystal_caves.zip"),
              ShippedBytes("addons/crystal_caves.zip"));
    Frames(4);
    EXPECT_EQ(LivePopUps(), 0);
    EXPECT_TRUE(Shown("Safe/Install"));
    EXPECT_FALSE(Shown("Safe/Open"));
    EXPECT_FALSE(Shown("Safe/State")) << "no \"Installed\" line any more";
    EXPECT_FALSE(Shown("Safe/Header/Remove"));
    EXPECT_EQ(TextAt("Safe/RemoveOutcome"), "Removed from this device.");
    EXPECT_EQ(ToastShown(), "Sky Islands removed");
    EXPECT_EQ(RemovalEvents(), std::vector<std::string>{"Removed"});
}

TEST_F(RemovePagesTest, TheListShowsTheEntryAsNotInstalledAfterwards) {
    fileSystem.AddFile(kTarget, kCopy);
    fileSystem.AddFile("/data/addons/crystal_caves.zip", ShippedBytes("addons/crystal_caves.zip"));
    OpenPage(Page::AddonMoreInfo);
    AskToRemove();
    Tap(std::string(kPopUp) + "/Panel/Buttons/Remove");
    Frames(4);
    OpenPage(Page::Addons);
    Frames(6);
    std::set<std::string> badged;
    for (const auto& row : At("Safe/List/Viewport/Content").Children()) {
        // Content may hold children that are not add-on rows, and a row may lack the badge object,
        // hence the name and null checks. A badge that exists but is switched off, itself or
        // through a parent, does not count as installed.
        auto* badge = row->Find("Installed");
        if (row->Name() == "AddonRow" && badge && badge->ActiveInHierarchy()) {
            badged.insert(row->Find("Name")->GetComponent<engine::Text>()->GetText());
        }
    }
    EXPECT_EQ(badged, std::set<std::string>{"Crystal Caves"});
    // Two files were installed and one was removed, so the filter's count has to drop to 1 along
    // with the badge.
    EXPECT_EQ(TextAt("Safe/Filters/Installed/Label"), "Installed (1)");
}

struct RemoveFailureCase {
    const char* name;
    // What happens to the file system after the page showed the entry installed.
    std::function<void(fakes::FakeFileSystem&)> meanwhile;
    const char* message;
    // Decides which buttons are expected: true means Open and Remove stay, false means Install
    // takes their place.
    bool stillInstalled;
    const char* outcome;
};

// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const RemoveFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class RemoveFailure : public RemovePagesTest,
                      public ::testing::WithParamInterface<RemoveFailureCase> {};

TEST_P(RemoveFailure, SaysWhyAndNeverLooksLikeASuccess) {
    const RemoveFailureCase& c = GetParam();
    fileSystem.AddFile(kTarget, kCopy);
    OpenPage(Page::AddonMoreInfo);
    AskToRemove();
    // Runs while the pop-up is already open, so the confirmation acts on a file system that no
    // longer matches what the page showed.
    c.meanwhile(fileSystem);
    Tap(std::string(kPopUp) + "/Panel/Buttons/Remove");
    Frames(4);
    EXPECT_EQ(TextAt("Safe/RemoveOutcome"), c.message);
    EXPECT_EQ(Shown("Safe/Open"), c.stillInstalled);
    EXPECT_EQ(Shown("Safe/Header/Remove"), c.stillInstalled) << "a failed removal can be retried";
    EXPECT_EQ(Shown("Safe/Install"), !c.stillInstalled);
    EXPECT_NE(ToastShown(), "Sky Islands removed");
    EXPECT_EQ(RemovalEvents(), std::vector<std::string>{c.outcome});
    // The other cases have taken the file away themselves, so there is nothing left to check for
    // them.
    if (c.stillInstalled) {
        EXPECT_TRUE(fileSystem.Content(kTarget).has_value());
    }
}

// The last argument builds the test names from the name field, so those have to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveFailure,
    ::testing::Values(RemoveFailureCase{"ReadOnlyFolder",
                                        [](fakes::FakeFileSystem& fs) {
                                            // Arms a failure for a Delete of this path. The file
                                            // itself stays, which is why the entry must still
                                            // count as installed.
                                            fs.FailNext(fakes::FakeFileSystem::Op::Delete,
                                                        engine::AccessDeniedError("read-only"),
                                                        kTarget);
                                        },
                                        "Could not remove the file: its folder is read-only.", true,
                                        "AccessDenied"},
                      RemoveFailureCase{"OtherFailure",
                                        [](fakes::FakeFileSystem& fs) {
                                            // An error other than denied access gets the general
                                            // message and the outcome "Failed".
                                            fs.FailNext(fakes::FakeFileSystem::Op::Delete,
                                                        engine::IoError("Input/output error"),
                                                        kTarget);
                                        },
                                        "Could not remove the file. Try again.", true, "Failed"},
                      RemoveFailureCase{"GoneAlready",
                                        [](fakes::FakeFileSystem& fs) { fs.Delete(kTarget); },
                                        "The file was already gone: the add-on is not installed.",
                                        false, "AlreadyGone"},
                      RemoveFailureCase{"AFolderInItsPlace",
                                        [](fakes::FakeFileSystem& fs) {
                                            // The file goes first so that the path is free for a
                                            // folder of the same name.
                                            fs.Delete(kTarget);
                                            fs.AddDirectory(kTarget);
                                        },
                                        "Not removed: a folder is where the add-on file should be.",
                                        false, "NotAFile"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemovePagesTest, OnTheInstallerPageRemoveFollowsTheOpenButtonAndBringsBackInstall) {
    fileSystem.AddFile(kTarget, kCopy);
    OpenPage(Page::AddonInstaller);
    ASSERT_TRUE(RunUntil([&] { return Shown("Safe/Open"); }));
    // The button is looked for one frame after Open appears, as it follows that button's state.
    Frames(1);
    EXPECT_TRUE(Shown("Safe/Header/Remove"));
    AskToRemove();
    Tap(std::string(kPopUp) + "/Panel/Buttons/Remove");
    Frames(4);
    EXPECT_FALSE(fileSystem.Content(kTarget).has_value());
    for (const char* gone : {"Safe/Open", "Safe/Installed", "Safe/Bar", "Safe/Header/Remove"}) {
        EXPECT_FALSE(Shown(gone)) << gone;
    }
    // This page has its own install button, under another name than the one on the more-info page.
    EXPECT_TRUE(Shown("Safe/InstallAgain"));
    EXPECT_EQ(TextAt("Safe/RemoveOutcome"), "Removed from this device.");
}

TEST_F(RemovePagesTest, RemoveIsReachedByTabAndItsPopUpKeepsTheFocusInside) {
    fileSystem.AddFile(kTarget, kCopy);
    OpenPage(Page::AddonMoreInfo);
    auto* remove = At("Safe/Header/Remove").GetComponent<engine::Button>();
    auto* cancel = static_cast<engine::Button*>(nullptr);
    bool reached = false;
    // Stops at the first hit, so the focus is still on the button when Enter is pressed. Eight
    // Tabs is the limit; a button further along the page fails the test.
    for (int i = 0; i < 8 && !reached; ++i) {
        Press(engine::Key::Tab);
        reached = Ui().Focus().Focused() == remove;
    }
    ASSERT_TRUE(reached) << "Tab reaches the remove button";
    Press(engine::Key::Enter);
    Frames(4);
    ASSERT_EQ(LivePopUps(), 1) << "Enter on it asks";
    // Can be looked up only now, because the pop-up did not exist before Enter.
    cancel = At(std::string(kPopUp) + "/Panel/Buttons/Cancel").GetComponent<engine::Button>();
    auto* confirm =
        At(std::string(kPopUp) + "/Panel/Buttons/Remove").GetComponent<engine::Button>();
    std::set<engine::Button*> seen;
    // Six Tabs are enough to go round two buttons three times. If the focus slipped out to the
    // page, or was lost, another pointer or a null would join the set and the comparison would
    // fail.
    for (int i = 0; i < 6; ++i) {
        Press(engine::Key::Tab);
        seen.insert(Ui().Focus().Focused());
    }
    EXPECT_EQ(seen, (std::set<engine::Button*>{cancel, confirm}));
}

}  // namespace
}  // namespace app::testing
