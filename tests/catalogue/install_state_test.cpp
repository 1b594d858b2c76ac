// The install state on the three pages of the install road: what the more-info, pre-install
// and installer pages say and offer when the add-on is not installed, installed, installed
// and then deleted behind the app's back, installed again over a present file, or when the
// copy failed; and that a failure shows in the frame it is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/installer_file_loader.h"
#include "catalogue_fixture.h"
#include "engine/errors.h"
#include "engine/render.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "platform/reachability.h"

namespace app::testing {
namespace {

constexpr const char* kStateKey = "crystal_caves";
// The address the copy is requested from; the fake responses are registered under it.
constexpr const char* kStateSource = "/assets/addons/crystal_caves.zip";
// Where the installed file lies in the fake file system. Tests add a file here to stand for an
// earlier install and delete it to lose one.
constexpr const char* kStateTarget = "/data/addons/crystal_caves.zip";

// An intact copy an earlier run installed: the catalogue's own bytes, so it is up to date.
const std::string kEarlierCopy = ShippedBytes();

const engine::Color kGreen = *engine::ParseColor("#2FA866");
const engine::Color kErrorColour = *engine::ParseColor("#F07470");

const char* const kMissingFile =
    "This add-on is missing from the app. Reinstall the app or choose another add-on.";
const char* const kGone = "The file is gone. Install it again.";
const char* const kFailed = "Could not install";

// Colours set from code are floats, authored ones bytes: equal to the byte.
bool SameColour(const engine::Color& a, const engine::Color& b) {
    // Half of one byte step, about 0.00196. The byte 47 becomes 47/255, and a colour one step away
    // differs by 0.0039, which is too much, while rounding stays below the limit.
    const float e = 0.5f / 255;
    return std::abs(a.r - b.r) < e && std::abs(a.g - b.g) < e && std::abs(a.b - b.b) < e &&
           std::abs(a.a - b.a) < e;
}

// Shared ground of the state tests: the chosen entry, the run through the installer page, and
// readers that turn what is visible into strings or numbers a table can hold.
class InstallStateTest : public CatalogueTest {
  protected:
    InstallStateTest() {
        Choose(kStateKey);
        // The desktop's opener takes the file; no Java runtime.
        javaBridge.SetNotSupported(true);
    }

    bool OpenShown() { return Shown("Safe/Open"); }

    // The installer page until its copy has ended, one way or the other.
    void Install() {
        OpenPage(Page::AddonInstaller);
        // Waits up to the default 10 s of game time for either ending. The ASSERT leaves this
        // helper and not the calling test, which goes on after a recorded failure.
        ASSERT_TRUE(RunUntil([&] { return OpenShown() || Shown("Safe/Error/Text"); }));
    }

    // A shown object's text, "" when hidden.
    std::string ShownText(const std::string& path) { return Shown(path) ? TextAt(path) : ""; }

    // The shown ones among `paths`, joined by ",".
    std::string ShownOf(const std::vector<std::string>& paths) {
        // Keeps the order of paths, so an expected string has to name the parts in that order.
        std::string out;
        for (const auto& p : paths) {
            if (!Shown(p)) continue;
            if (!out.empty()) out += ",";
            // Keeps the part after the last slash: "Safe/Error/Retry" gives "Retry". Without a
            // slash, npos + 1 wraps to 0 and the whole path is kept.
            out += p.substr(p.rfind('/') + 1);
        }
        return out;
    }

    // The tallest vertical stretch, in page units, between the first and the last thing drawn
    // below the header where nothing is drawn: a part hidden without a stand-in leaves one.
    float LargestGap() {
        // Top and bottom of each drawn thing, in screen pixels.
        std::vector<std::pair<float, float>> spans;
        engine::SceneObject& safe = At("Safe");
        for (const auto& child : safe.Children()) {
            if (child->Name() != "Header") Drawn(*child, spans);
        }
        // Pairs sort by their top edge first, which the single pass below relies on.
        std::sort(spans.begin(), spans.end());
        float gap = 0;
        // Starts at the topmost edge, so the space above the first thing is not counted. With
        // nothing drawn the result is 0.
        float reached = spans.empty() ? 0 : spans.front().first;
        // For the spans 100-200, 150-180 and 260-300 the second gives -50 and is ignored, and the
        // third gives 260 - 200 = 60, the result.
        for (const auto& [top, bottom] : spans) {
            gap = std::max(gap, top - reached);
            // The maximum matters when one thing lies inside another: after 100-200, the span
            // 150-180 must not pull the reached edge back to 180.
            reached = std::max(reached, bottom);
        }
        const auto* canvas = engine::Canvas::RootCanvasOf(safe);
        // Turns pixels into page units: at a scale factor of 2, a gap of 60 pixels is 30 units.
        // Without a canvas the pixels stand as they are.
        return gap / (canvas ? canvas->ScaleFactor() : 1.0f);
    }

  private:
    static void Drawn(const engine::SceneObject& o, std::vector<std::pair<float, float>>& spans) {
        // Ends the walk for the whole branch, since nothing below an inactive object is drawn.
        if (!o.ActiveInHierarchy()) return;
        const auto* rect = o.GetComponent<engine::RectTransform>();
        const auto* text = o.GetComponent<engine::Text>();
        // An Image counts whatever its sprite or colour; a Text counts only when it has something
        // to say, so an emptied label shows up as a gap.
        const bool draws = o.GetComponent<engine::Image>() || (text && !text->GetText().empty());
        if (rect && draws) {
            const engine::RectF r = rect->ScreenRect();
            spans.emplace_back(r.y, r.y + r.h);
        }
        // Goes on even when this object draws nothing, because plain containers hold drawn
        // children.
        for (const auto& child : o.Children()) Drawn(*child, spans);
    }
};

// ---- the two pages before the installer ----

enum class Before { NotInstalled, Installed, InstalledEarlier, Deleted, ReinstalledOver, Failed };

// One row: how the add-on came to its state, and what one of the two pages must then say and
// offer.
struct PageCase {
    const char* name;
    Page page;
    Before state;
    const char* stateLine;  // the page's state line, "" when hidden
    bool stateIsError;      // drawn in the error colour
    const char* buttons;    // the shown ones of Install and Open
    const char* outcome;    // what the page says of a tap on Open, "" when nothing
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class PageBeforeTheInstaller : public InstallStateTest,
                               public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageBeforeTheInstaller, ShowsTheInstallStateAndOffersWhatFitsIt) {
    const PageCase& c = GetParam();
    // Set for each state, though the ones without an install do not use it; the failed state
    // replaces it below.
    requests.Respond(kStateSource, fakes::FakeResponse::Ok(ShippedBytes()));
    switch (c.state) {
        case Before::NotInstalled:
            break;
        case Before::Installed:
            Install();
            break;
        case Before::InstalledEarlier:
        // Starts like an earlier install. The file is deleted further down, after the page has
        // opened, so that the page still believes in it.
        case Before::Deleted:
            fileSystem.AddFile(kStateTarget, kEarlierCopy);
            break;
        case Before::ReinstalledOver:
            fileSystem.AddFile(kStateTarget, kEarlierCopy);
            // Runs the copy twice: first over the file of an earlier run, then over the one this
            // run has just installed.
            Install();
            Install();
            break;
        case Before::Failed:
            // Replaces the good response for the same address, so this install ends on the error
            // text.
            requests.Respond(kStateSource, fakes::FakeResponse::NotFound());
            Install();
            break;
    }
    OpenPage(c.page);
    // The more-info page has a line of its own for the state, while the pre-install page says it
    // in the caption of its ready part.
    const std::string stateLine =
        c.page == Page::AddonMoreInfo ? "Safe/State" : "Safe/Ready/Caption";
    if (c.state == Before::Deleted) {
        // The page must still offer Open at this point, or the tap below would not test the
        // discovery of the lost file.
        ASSERT_TRUE(OpenShown());
        fileSystem.Delete(kStateTarget);
        Tap("Safe/Open");
        Frames(2);
    }
    EXPECT_EQ(ShownText(stateLine), c.stateLine);
    // A hidden line has no colour worth checking.
    if (*c.stateLine) {
        EXPECT_TRUE(SameColour(Get<engine::Text>(stateLine).GetColor(),
                               c.stateIsError ? kErrorColour : kGreen));
    }
    EXPECT_EQ(ShownOf({"Safe/Install", "Safe/Open"}), c.buttons);
    EXPECT_EQ(ShownText("Safe/OpenOutcome"), c.outcome);
    // Only a failed install may leave something in errors. The message after << is evaluated only
    // when the check fails, so front() is not called on an empty list.
    if (c.state != Before::Failed) {
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

constexpr Page kMore = Page::AddonMoreInfo;
constexpr Page kPre = Page::AddonPreInstaller;

// In both groups the failed row expects the same as the row without an install: a failed copy
// leaves no trace on the pages before the installer.
INSTANTIATE_TEST_SUITE_P(
    States, PageBeforeTheInstaller,
    ::testing::Values(
        PageCase{"MoreInfoNotInstalled", kMore, Before::NotInstalled, "", false, "Install", ""},
        PageCase{"MoreInfoInstalled", kMore, Before::Installed, "Installed", false, "Open", ""},
        PageCase{"MoreInfoInstalledEarlier", kMore, Before::InstalledEarlier, "Installed", false,
                 "Open", ""},
        PageCase{"MoreInfoDeleted", kMore, Before::Deleted, "File not found", true, "Install",
                 kGone},
        PageCase{"MoreInfoReinstalledOver", kMore, Before::ReinstalledOver, "Installed", false,
                 "Open", ""},
        PageCase{"MoreInfoFailed", kMore, Before::Failed, "", false, "Install", ""},
        PageCase{"PreInstallNotInstalled", kPre, Before::NotInstalled, "Ready to install", false,
                 "Install", ""},
        PageCase{"PreInstallInstalled", kPre, Before::Installed, "Installed", false, "Open", ""},
        PageCase{"PreInstallInstalledEarlier", kPre, Before::InstalledEarlier, "Installed", false,
                 "Open", ""},
        PageCase{"PreInstallDeleted", kPre, Before::Deleted, "File not found", true, "Install",
                 kGone},
        PageCase{"PreInstallReinstalledOver", kPre, Before::ReinstalledOver, "Installed", false,
                 "Open", ""},
        PageCase{"PreInstallFailed", kPre, Before::Failed, "Ready to install", false, "Install",
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

class OpenBeforeTheInstaller : public InstallStateTest,
                               public ::testing::WithParamInterface<Page> {};

// An add-on installed in an earlier run: nothing stored its path this run.
TEST_P(OpenBeforeTheInstaller, HandsTheInstalledFileOverAndSaysWhatHappened) {
    // Added before the page opens and without running the installer, so the page has to find the
    // file by itself.
    fileSystem.AddFile(kStateTarget, kEarlierCopy);
    contentOpener.SetOutcome(platform::ContentOpenState::Opened);
    OpenPage(GetParam());
    Tap("Safe/Open");
    Frames(2);
    // Comparing the whole list also proves that one tap hands the file over exactly once.
    EXPECT_EQ(contentOpener.Opened(), std::vector<std::string>{kStateTarget});
    EXPECT_EQ(ShownText("Safe/OpenOutcome"), "The add-on is open.");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Pages, OpenBeforeTheInstaller,
                         ::testing::Values(Page::AddonMoreInfo, Page::AddonPreInstaller),
                         [](const auto& info) { return std::string(PageName(info.param)); });

TEST_F(InstallStateTest, AfterTheFileIsGoneTheInstallButtonLeadsToTheInstallerAgain) {
    fileSystem.AddFile(kStateTarget, kEarlierCopy);
    requests.Respond(kStateSource, fakes::FakeResponse::Ok(ShippedBytes()));
    OpenPage(Page::AddonPreInstaller);
    // Deleted behind the open page, which goes on offering Open until the tap below finds the file
    // missing.
    fileSystem.Delete(kStateTarget);
    Tap("Safe/Open");
    Frames(2);
    // Tap throws when the object is missing, and the page shows Install again only after the
    // failed opening above.
    Tap("Safe/Install");
    Frames(6);
    ASSERT_EQ(Opener().CurrentPage(), Page::AddonInstaller);
    // OpenPage is not used on this way in, so the wait for the copy is done here; an error ending
    // would run into the time limit and fail.
    ASSERT_TRUE(RunUntil([&] { return OpenShown(); }));
    // Compares the content as well, since the file has to be written anew after the deletion.
    EXPECT_EQ(fileSystem.Content(kStateTarget), ShippedBytes());
}

// ---- the installer page ----

enum class Road {
    // Nothing lies at the target when the copy starts.
    Fresh,
    // An intact earlier copy lies at the target when the installer page opens.
    OverPresent,
    // As above, and the file is deleted once the page shows its end state, just before a tap on
    // Open.
    PresentThenDeleted,
    // The same deletion after a fresh copy, so the result must not depend on how the file got
    // there.
    CopiedThenDeleted,
    // The row's own response replaces the good one.
    Response,
    // The good response stays registered, so the failure comes from the reachability state and not
    // from the request.
    Offline,
    // The loader itself throws, which stands for an error outside the known download failures.
    BrokenLoader
};

// One row describes the whole end state of the installer page, so parts that contradict each other
// fail together.
struct InstallerCase {
    const char* name;
    Road road;
    fakes::FakeResponse response;  // for Road::Response
    const char* heading;           // the shown one of the progress, done and failed headings
    const char* body;              // the shown one of the error text and the open outcome
    const char* buttons;           // the shown ones, in the order of kButtons
    bool percentShown;
    const char* percent;  // when shown
    bool failed;          // the error look: the icon and the bar's edge in the error colour
};

void PrintTo(const InstallerCase& c, std::ostream* os) {
    *os << c.name;
}

// The order here decides the order in the expected strings, such as "Retry,Help".
const std::vector<std::string> kButtons = {"Safe/Open", "Safe/InstallAgain", "Safe/Error/Retry",
                                           "Safe/Error/BackToList", "Safe/Error/Help"};

class InstallerState : public InstallStateTest,
                       public ::testing::WithParamInterface<InstallerCase> {};

TEST_P(InstallerState, HeadingBodyButtonsBarAndIconAgree) {
    const InstallerCase& c = GetParam();
    requests.Respond(kStateSource, fakes::FakeResponse::Ok(ShippedBytes()));
    const bool present = c.road == Road::OverPresent || c.road == Road::PresentThenDeleted;
    if (present) fileSystem.AddFile(kStateTarget, kEarlierCopy);
    if (c.road == Road::Response) requests.Respond(kStateSource, c.response);
    if (c.road == Road::Offline) reachability.Set(platform::NetworkReachability::NotReachable);
    // Makes a new failing loader on each call, so the page gets a broken one however often it
    // asks.
    AddonFileLoaderFactory broken{
        [](const AddonData&) { return std::make_unique<FailingLoader>(kStateTarget); }};
    // Bound before the installer page opens, so the page's copy goes through this factory.
    if (c.road == Road::BrokenLoader) Container().Bind<AddonFileLoaderFactory>(broken);
    Install();
    // On these roads the copy has succeeded, and the loss comes to light through the tap on Open.
    if (c.road == Road::PresentThenDeleted || c.road == Road::CopiedThenDeleted) {
        fileSystem.Delete(kStateTarget);
        Tap("Safe/Open");
        Frames(2);
    }
    Frames(70);  // the error look's fill runs out

    // At most one heading may show. The hidden ones give "", so two at once would join into a text
    // that matches no row.
    EXPECT_EQ(
        ShownText("Safe/Downloading") + ShownText("Safe/Installed") + ShownText("Safe/Failed"),
        c.heading);
    // The same joining: the error text and the outcome of Open may not show together.
    EXPECT_EQ(ShownText("Safe/Error/Text") + ShownText("Safe/OpenOutcome"), c.body);
    EXPECT_EQ(ShownOf(kButtons), c.buttons);
    EXPECT_TRUE(Shown("Safe/Bar")) << "the bar keeps its place in every state";
    EXPECT_EQ(Shown("Safe/Bar/Percent"), c.percentShown);
    if (c.percentShown) {
        EXPECT_EQ(TextAt("Safe/Bar/Percent"), c.percent);
    }
    // Looks at the failed rows alone; for the others the second half is false and the check passes
    // either way.
    EXPECT_FALSE(Shown("Safe/Bar/Loaded") && c.failed) << "no \"Done\" beside an error";
    EXPECT_LE(LargestGap(), 150.0f) << "no hole where a part was hidden";
    // A file deleted after its copy still has the green glyph, because failed stands for a failed
    // copy and not for a lost file.
    EXPECT_TRUE(SameColour(Get<engine::Text>("Safe/Badge/Glyph").GetColor(),
                           c.failed ? kErrorColour : kGreen));
    EXPECT_TRUE(SameColour(Get<engine::Image>("Safe/Bar/Edge").GetColor(),
                           c.failed ? kErrorColour : *engine::ParseColor("#6B7A91")));
    // A successful copy's fill is not checked here; its percent text stands for it.
    if (c.failed) {
        EXPECT_EQ(Get<engine::Image>("Safe/Bar/Track/Fill").FillAmount(), 0.0f);
    }
}

// The rows with a deleted file keep 100%, since their copy did finish. Failures offer Retry, with
// Help beside it for the two network cases; the missing packaged file offers the way back to the
// list, as another try would find the same gap.
INSTANTIATE_TEST_SUITE_P(
    States, InstallerState,
    ::testing::Values(
        InstallerCase{
            "NotInstalled", Road::Fresh, {}, "Installed!", "", "Open", true, "100%", false},
        InstallerCase{"OverAPresentFile",
                      Road::OverPresent,
                      {},
                      "Installed!",
                      "",
                      "Open",
                      true,
                      "100%",
                      false},
        InstallerCase{"PresentThenDeleted",
                      Road::PresentThenDeleted,
                      {},
                      "File not found",
                      kGone,
                      "InstallAgain",
                      true,
                      "100%",
                      false},
        InstallerCase{"CopiedThenDeleted",
                      Road::CopiedThenDeleted,
                      {},
                      "File not found",
                      kGone,
                      "InstallAgain",
                      true,
                      "100%",
                      false},
        InstallerCase{"MissingPackagedFile", Road::Response, fakes::FakeResponse::NotFound(),
                      kFailed, kMissingFile, "BackToList", false, "", true},
        InstallerCase{"HostNotResolved", Road::Response,
                      fakes::FakeResponse::Failure(platform::WebRequestState::ConnectionError, 0,
                                                   "Cannot resolve destination host"),
                      kFailed, "No network connection", "Retry,Help", false, "", true},
        InstallerCase{"ServerError", Road::Response,
                      fakes::FakeResponse::Failure(platform::WebRequestState::ProtocolError, 500,
                                                   "HTTP/1.1 500 Internal Server Error"),
                      kFailed, "Something went wrong", "Retry", false, "", true},
        InstallerCase{"AccessDenied", Road::Response,
                      fakes::FakeResponse::SinkFails(
                          std::make_exception_ptr(engine::AccessDeniedError("read-only"))),
                      kFailed, "The app may not write to its storage", "Retry", false, "", true},
        InstallerCase{"DiskFull", Road::Response,
                      fakes::FakeResponse::SinkFails(std::make_exception_ptr(
                          engine::IoError("No space left on device. Disk full."))),
                      kFailed, "Not enough free space on this device", "Retry", false, "", true},
        InstallerCase{"Offline",
                      Road::Offline,
                      {},
                      kFailed,
                      "No network connection",
                      "Retry,Help",
                      false,
                      "",
                      true},
        InstallerCase{"BrokenLoader",
                      Road::BrokenLoader,
                      {},
                      kFailed,
                      "Something went wrong",
                      "Retry",
                      false,
                      "",
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows the one button that this failure offers and checks that it really leads to the list
// page.
TEST_F(InstallStateTest, BackToTheListLeavesAMissingPackagedFileForTheList) {
    requests.Respond(kStateSource, fakes::FakeResponse::NotFound());
    Install();
    Tap("Safe/Error/BackToList");
    Frames(6);
    EXPECT_EQ(Opener().CurrentPage(), Page::Addons);
}

struct FirstFrameCase {
    const char* name;
    fakes::FakeResponse response;
    int heldFrames;  // frames the request stays in progress; 0: it fails as it starts
    const char* message;
};

void PrintTo(const FirstFrameCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureOnScreen : public InstallStateTest,
                        public ::testing::WithParamInterface<FirstFrameCase> {};

// Frame by frame on the fixed clock from the page's opening: the frame that learns of the
// failure (the loader logs it, or the routine ends and reports it) already shows the whole
// error look, and the bar never ran.
TEST_P(FailureOnScreen, InTheFrameTheFailureIsKnown) {
    const FirstFrameCase& c = GetParam();
    fakes::FakeResponse response = c.response;
    // A held response stays in progress until Complete is called in the loop below; with
    // heldFrames at 0 it fails without being released.
    response.hold = c.heldFrames > 0;
    requests.Respond(kStateSource, response);
    // A failure counts as known through any of three signs. All three must be empty before the
    // page opens, or the loop would not run a single frame.
    auto known = [&] {
        return !errors.empty() || !log->Messages(engine::LogLevel::Error).empty() ||
               !log->Messages(engine::LogLevel::Exception).empty();
    };
    // Opens the page without OpenPage, whose six long frames would run past the very frames this
    // test looks at.
    Opener().Open(Page::AddonInstaller);
    int frame = 0;
    // Gives up after 120 frames, 2 s of game time; the ASSERT after the loop then reports that no
    // failure came.
    while (!known() && frame < 120) {
        // Released before the frame is stepped. With 30 held frames, frames 0 to 29 run first, and
        // the next one is the earliest that can see the failure.
        if (frame == c.heldFrames && !requests.Requests().empty()) requests.Last()->Complete();
        Frame(1.0 / 60);
        ++frame;
        // Leaves before the checks on the running bar, which no longer apply in the frame that
        // learns of the failure.
        if (known()) break;
        EXPECT_EQ(Get<engine::Text>("Safe/Bar/Percent").GetText(), "0%")
            << "the bar does not run, frame " << frame;
        EXPECT_FALSE(Shown("Safe/Bar/Loaded")) << "frame " << frame;
    }
    ASSERT_TRUE(known()) << "the failure never came";
    // Guards the test itself: a failure before the release would mean the response was not held,
    // and the frames before it would prove nothing.
    EXPECT_GE(frame, c.heldFrames) << "held until released";
    // A release at frame 30 that the next frame notices gives 31 - 30 = 1; a difference up to 3 is
    // allowed.
    EXPECT_LE(frame - c.heldFrames, 3) << "the copy fails at once";
    // No frame is stepped between the loop and these checks, so what they see is the state of the
    // frame that learned of the failure.
    EXPECT_EQ(ShownText("Safe/Failed"), kFailed);
    EXPECT_EQ(ShownText("Safe/Error/Text"), c.message);
    EXPECT_FALSE(Shown("Safe/Downloading"));
    EXPECT_FALSE(Shown("Safe/Bar/Percent"));
    EXPECT_TRUE(SameColour(Get<engine::Text>("Safe/Badge/Glyph").GetColor(), kErrorColour));
    EXPECT_TRUE(SameColour(Get<engine::Image>("Safe/Bar/Edge").GetColor(), kErrorColour));
    // Which of the two shows depends on the kind of failure, but one way on has to be there at
    // once.
    EXPECT_TRUE(Shown("Safe/Error/Retry") || Shown("Safe/Error/BackToList"));
}

// The held rows let the page stand for 30 frames, half a second, before failing; the full disk
// fails with no hold, so both a late and an immediate failure are covered.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureOnScreen,
    ::testing::Values(
        FirstFrameCase{"MissingPackagedFile", fakes::FakeResponse::NotFound(), 30, kMissingFile},
        FirstFrameCase{"HostNotResolved",
                       fakes::FakeResponse::Failure(platform::WebRequestState::ConnectionError, 0,
                                                    "Cannot resolve destination host"),
                       30, "No network connection"},
        FirstFrameCase{"DiskFull",
                       fakes::FakeResponse::SinkFails(std::make_exception_ptr(
                           engine::IoError("No space left on device. Disk full."))),
                       0, "Not enough free space on this device"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app::testing
