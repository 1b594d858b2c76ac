// The version state on the install road: what the more-info and pre-install pages say and
// offer for an installed add-on that is up to date or has an update; that the installer's
// update swaps the new file in and reports it; and that a failed update keeps the old copy
// byte for byte, with the error look and the update's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "engine/errors.h"
#include "platform/reachability.h"

namespace app::testing {
namespace {

// The add-on under test, with the address its file is requested from and the place it is installed
// to.
constexpr const char* kUpdateKey = "crystal_caves";
constexpr const char* kUpdateSource = "/assets/addons/crystal_caves.zip";
constexpr const char* kUpdateTarget = "/data/addons/crystal_caves.zip";
// Any text that differs from the shipped bytes will do: its hash then differs from the
// catalogue's, which is what makes an update available.
constexpr const char* kOlderBytes = "the version installed before";

// The starting points for the version state: not installed, up to date, and update available.
enum class OnDisk { Nothing, CatalogueBytes, OlderBytes };

// Sets up one add-on with a scripted download and an in-memory file system. Tests place a file
// with Put, open a page or run the installer, then compare the page's text, the stored bytes, the
// installed index and the analytics events.
class UpdateStateTest : public CatalogueTest {
  protected:
    UpdateStateTest() {
        Choose(kUpdateKey);
        javaBridge.SetNotSupported(true);
        // By default the download succeeds with the catalogue's own bytes. A test can script
        // another answer for the same address before it opens the installer.
        requests.Respond(kUpdateSource, fakes::FakeResponse::Ok(ShippedBytes()));
    }

    // The file in place and its hash known, as after an earlier run.
    void Put(OnDisk what) {
        // With no file there is no hash to wait for.
        if (what == OnDisk::Nothing) return;
        fileSystem.AddFile(kUpdateTarget,
                           what == OnDisk::CatalogueBytes ? ShippedBytes() : kOlderBytes);
        // Called for its effect, not its answer: asking for the state starts the hash check that
        // the next line waits for.
        installedIndex->StateOf(*Entry(kUpdateKey));
        // A failed assertion here returns only from Put, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(RunUntil([&] { return !installedIndex->Checking(); }));
    }

    // A hidden element reads as "", which lets the case tables write "hidden" as an empty string.
    std::string ShownText(const std::string& path) { return Shown(path) ? TextAt(path) : ""; }

    // The installer page until its copy has ended, one way or the other.
    void RunInstaller() {
        OpenPage(Page::AddonInstaller);
        // Waits for either ending, so a failed install is seen at once and does not run into the
        // time limit.
        ASSERT_TRUE(RunUntil([&] { return Shown("Safe/Open") || Shown("Safe/Error/Text"); }));
        Frames(70);  // the error look's fill runs out
    }

    // Names stay in order with repeats kept, so tests can count how often an event was sent.
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& e : analytics.Events()) names.push_back(e.name);
        return names;
    }
};

struct VersionPageCase {
    const char* name;
    Page page;
    OnDisk onDisk;
    const char* stateLine;     // "" when hidden
    const char* installLabel;  // "" when the install button is hidden
    bool openShown;
};

// Makes GoogleTest print the case name when a case fails.
void PrintTo(const VersionPageCase& c, std::ostream* os) {
    *os << c.name;
}

class PageVersionState : public UpdateStateTest,
                         public ::testing::WithParamInterface<VersionPageCase> {};

TEST_P(PageVersionState, OffersOpenOnlyForAnUpToDateFileAndTheUpdateOtherwise) {
    const VersionPageCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Put(c.onDisk));
    OpenPage(c.page);
    // The two pages show the version state in different elements: more-info has a line of its own,
    // pre-install uses its caption.
    const std::string state =
        c.page == Page::AddonMoreInfo ? "Safe/State" : std::string("Safe/Ready/Caption");
    // These three checks belong together: an up-to-date file hides the install button and shows
    // Open, and the other states do the reverse.
    EXPECT_EQ(ShownText(state), c.stateLine);
    EXPECT_EQ(ShownText("Safe/Install/Label"), c.installLabel);
    EXPECT_EQ(Shown("Safe/Open"), c.openShown);
    EXPECT_TRUE(errors.empty());
}

// Both pages run through the same three disk states. Only the wording for a missing add-on
// differs: more-info shows no state line, pre-install says "Ready to install".
INSTANTIATE_TEST_SUITE_P(
    Pages, PageVersionState,
    ::testing::Values(VersionPageCase{"MoreInfoNotInstalled", Page::AddonMoreInfo, OnDisk::Nothing,
                                      "", "Install", false},
                      VersionPageCase{"MoreInfoUpToDate", Page::AddonMoreInfo,
                                      OnDisk::CatalogueBytes, "Installed", "", true},
                      VersionPageCase{"MoreInfoUpdate", Page::AddonMoreInfo, OnDisk::OlderBytes,
                                      "Update available", "Update", false},
                      VersionPageCase{"PreInstallNotInstalled", Page::AddonPreInstaller,
                                      OnDisk::Nothing, "Ready to install", "Install", false},
                      VersionPageCase{"PreInstallUpToDate", Page::AddonPreInstaller,
                                      OnDisk::CatalogueBytes, "Installed", "", true},
                      VersionPageCase{"PreInstallUpdate", Page::AddonPreInstaller,
                                      OnDisk::OlderBytes, "Update available", "Update", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateStateTest, ThePageChangesWhenTheHashIsKnown) {
    // Changed behind the app's back while the page shows: the worker's answer turns Open into
    // Update.
    fileSystem.AddFile(kUpdateTarget, ShippedBytes());
    // Opened while the file still matches the catalogue, so the change below happens under a page
    // already showing.
    OpenPage(Page::AddonMoreInfo);
    fileSystem.AddFile(kUpdateTarget, kOlderBytes);
    // Asking again makes the index look at the changed file.
    installedIndex->StateOf(*Entry(kUpdateKey));
    ASSERT_TRUE(RunUntil([&] { return !installedIndex->Checking(); }));
    // One frame lets the open page take up the new state before its text is read.
    Frames(1);
    EXPECT_EQ(ShownText("Safe/State"), "Update available");
    EXPECT_EQ(ShownText("Safe/Install/Label"), "Update");
    EXPECT_FALSE(Shown("Safe/Open"));
}

TEST_F(UpdateStateTest, AnUpdateSwapsTheNewFileInAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(Put(OnDisk::OlderBytes));
    OpenPage(Page::AddonInstaller);
    // Read before any waiting, while the update is still under way. The wait below would carry the
    // page past this text.
    EXPECT_EQ(ShownText("Safe/Downloading"), "Updating…");
    ASSERT_TRUE(RunUntil([&] { return Shown("Safe/Open") || Shown("Safe/Error/Text"); }));
    EXPECT_EQ(ShownText("Safe/Installed"), "Updated!");
    EXPECT_FALSE(Shown("Safe/Error/Text"));
    EXPECT_TRUE(fileSystem.Content(kUpdateTarget) == ShippedBytes());
    // The index knows the new file without reading it again.
    EXPECT_EQ(installedIndex->StateOf(*Entry(kUpdateKey)), AddonVersionState::UpToDate);
    // Still idle straight after the question above, so answering it started no new hash check.
    EXPECT_FALSE(installedIndex->Checking());
    const auto names = EventNames();
    // Exactly one success event and no failure event, so an update is neither reported twice nor
    // under both names.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Addon updated"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Addon update failed"), 0);
    EXPECT_TRUE(errors.empty());
}

// With no file beforehand the same installer run must say "Installed!" and send no update event,
// so the wording depends on what was on disk at the start.
TEST_F(UpdateStateTest, AFreshInstallIsNoUpdate) {
    RunInstaller();
    EXPECT_EQ(ShownText("Safe/Installed"), "Installed!");
    const auto names = EventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Addon updated"), 0);
    EXPECT_EQ(installedIndex->StateOf(*Entry(kUpdateKey)), AddonVersionState::UpToDate);
    EXPECT_FALSE(installedIndex->Checking()) << "an install records the file it wrote";
}

// What the download answers, and the text and event result that must follow from it.
struct UpdateFailureCase {
    const char* name;
    fakes::FakeResponse response;
    const char* body;
    const char* result;  // the analytics event's Result
};

void PrintTo(const UpdateFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedUpdate : public UpdateStateTest,
                     public ::testing::WithParamInterface<UpdateFailureCase> {};

TEST_P(FailedUpdate, KeepsTheOldCopyByteForByteAndLooksFailed) {
    const UpdateFailureCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Put(OnDisk::OlderBytes));
    // Replaces the good answer set in the constructor, and must come before the installer page
    // starts its request.
    requests.Respond(kUpdateSource, c.response);
    RunInstaller();
    EXPECT_EQ(fileSystem.Content(kUpdateTarget), std::string(kOlderBytes))
        << "the old copy as it was";
    EXPECT_EQ(ShownText("Safe/Failed"), "Could not update");
    EXPECT_EQ(ShownText("Safe/Error/Text"), c.body);
    EXPECT_FALSE(Shown("Safe/Open")) << "a failure never looks like success";
    EXPECT_FALSE(Shown("Safe/Installed"));
    // Not every failure has to offer a retry, but where the button shows it must speak of an
    // update and not of an install.
    if (Shown("Safe/Error/Retry")) {
        EXPECT_EQ(TextAt("Safe/Error/Retry/Label"), "Update");
    }
    // No temporary file stays beside the old copy.
    EXPECT_EQ(fileSystem.FilesIn("/data/addons"), std::vector<std::string>{kUpdateTarget});
    // The old file still differs from the catalogue, so the update stays on offer after the
    // failure.
    EXPECT_EQ(installedIndex->StateOf(*Entry(kUpdateKey)), AddonVersionState::UpdateAvailable);
    // The loop checks only events of the right name and would pass if there were none, so the flag
    // makes sure one was sent.
    bool reported = false;
    for (const auto& e : analytics.Events()) {
        if (e.name != "Addon update failed") continue;
        reported = true;
        const platform::AnalyticsParameters expected = {{"FileKey", "addons/crystal_caves.zip"},
                                                        {"Result", c.result}};
        EXPECT_EQ(e.parameters, expected);
    }
    EXPECT_TRUE(reported);
}

// Three ways to fail at different points: a complete answer whose bytes do not match the
// catalogue, an error while the bytes are being written, and an HTTP error status. Each needs its
// own words on the page and its own result in the event.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedUpdate,
    ::testing::Values(
        UpdateFailureCase{"Damaged", fakes::FakeResponse::Ok("not the catalogue's file"),
                          "The file arrived damaged. Try again.", "Damaged"},
        UpdateFailureCase{"DiskFull",
                          fakes::FakeResponse::SinkFails(std::make_exception_ptr(
                              engine::IoError("No space left on device. Disk full."))),
                          "Not enough free space on this device", "DiskIsFull"},
        UpdateFailureCase{"ServerError",
                          fakes::FakeResponse::Failure(platform::WebRequestState::ProtocolError,
                                                       500, "HTTP/1.1 500 Internal Server Error"),
                          "Something went wrong", "UnknownError"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app::testing
