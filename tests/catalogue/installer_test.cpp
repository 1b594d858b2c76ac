// The installer page: copy, bar, installed look and stored path; failures by name; the
// no-network error state and its retry; the page closed while the copy runs; the open button.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "catalogue/addon_installer_page.h"
#include "catalogue/android_content_opener_wrapper.h"
#include "catalogue/catalogue_site.h"
#include "catalogue/installer_file_loader.h"
#include "catalogue_fixture.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "platform/content_opener.h"
#include "platform/reachability.h"

namespace app::testing {
namespace {

// Opens the installer page on fakes for web requests, files, network state, the Java bridge and
// the desktop opener, then checks what the page shows, what lies on disk and which path is stored.
// A test prepares the response for the add-on's address first, opens the page, and runs frames
// until the awaited state appears. A held response stops the copy until it is completed, which
// makes the states in between visible. The stored path is static state outside the page, so it can
// be read after the page is gone.
constexpr const char* kInstallKey = "crystal_caves";
constexpr const char* kInstallSource = "/assets/addons/crystal_caves.zip";
constexpr const char* kInstallTarget = "/data/addons/crystal_caves.zip";

// The shipped archive with one byte changed (`flip`) or its last byte missing.
fakes::FakeResponse Damaged(bool flip) {
    std::string bytes = ShippedBytes();
    if (flip) {
        // Flipping one bit changes the byte whatever its value, for example 0x61 to 0x41, and
        // keeps the length. A check of the size alone would let this file through.
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
    } else {
        // Here the size is wrong as well as the checksum.
        bytes.pop_back();
    }
    return fakes::FakeResponse::Ok(bytes);
}

class InstallerTest : public CatalogueTest {
  protected:
    // The choice is made before the page opens. A test for another add-on calls Choose again
    // before OpenInstaller.
    InstallerTest() { Choose(kInstallKey); }

    engine::SceneObject& OpenInstaller() { return OpenPage(Page::AddonInstaller); }
    bool OpenShown() { return Shown("Safe/Open"); }
    std::string Percent() { return Get<engine::Text>("Safe/Bar/Percent").GetText(); }
    float Fill() { return Get<engine::Image>("Safe/Bar/Track/Fill").FillAmount(); }
    // Collects files with the .temp ending, the leftovers of an unfinished copy. The tests expect
    // none after a success, a failure or a cancelled copy.
    std::vector<std::string> TempFiles() {
        std::vector<std::string> out;
        for (const auto& f : fileSystem.Files()) {
            if (f.ends_with(".temp")) out.push_back(f);
        }
        return out;
    }
};

TEST_F(InstallerTest, CopiesThenRunsTheBarThenShowsTheOpenButtonAndStoresThePath) {
    fakes::FakeResponse response = fakes::FakeResponse::Ok(ShippedBytes(), {0.25f, 0.75f});
    // The request reports some progress but does not finish until Complete is called, so the page
    // can be looked at while the copy is still running.
    response.hold = true;
    requests.Respond(kInstallSource, response);
    OpenInstaller();

    ASSERT_EQ(requests.Requests().size(), 1u);
    EXPECT_TRUE(Shown("Safe/Downloading"));
    EXPECT_FALSE(OpenShown());
    EXPECT_FALSE(Shown("Safe/Installed"));
    // A bar driven by time or by the reported 25 and 75 percent would have moved within these
    // frames.
    Frames(8);
    EXPECT_EQ(Fill(), 0.0f) << "the bar waits for the copy";
    EXPECT_EQ(Percent(), "0%");

    requests.Last()->Complete();
    // The first percentage other than 0% catches the page between the end of the copy and the end
    // of the bar. The file is already in place then, but the path must not be stored yet.
    ASSERT_TRUE(RunUntil([&] { return Percent() != "0%"; }));
    EXPECT_EQ(fileSystem.Content(kInstallTarget), ShippedBytes()) << "copied before the bar runs";
    EXPECT_FALSE(OpenShown()) << "nothing is shown before the bar has finished";
    EXPECT_TRUE(CurrentAddonPathToFileContainer::PathToFile().empty());

    ASSERT_TRUE(RunUntil([&] { return OpenShown(); }));
    EXPECT_EQ(Percent(), "100%");
    EXPECT_TRUE(Shown("Safe/Installed"));
    EXPECT_FALSE(Shown("Safe/Downloading"));
    EXPECT_EQ(CurrentAddonPathToFileContainer::PathToFile(), kInstallTarget);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(InstallerTest, AnInstalledFileIsNotCopiedAgainAndShowsTheInstalledLookAtOnce) {
    // The catalogue's own bytes: up to date, so nothing to update either.
    fileSystem.AddFile(kInstallTarget, ShippedBytes());
    // No response is prepared for this add-on, and the empty request list below shows that the
    // page never asked for one.
    OpenInstaller();
    EXPECT_TRUE(requests.Requests().empty());
    // The short limit is part of the check: the open button has to appear well before a timed bar
    // could run through.
    ASSERT_TRUE(RunUntil([&] { return OpenShown(); }, 0.2)) << "no timed bar to wait for";
    EXPECT_TRUE(Shown("Safe/Installed"));
    EXPECT_TRUE(Shown("Safe/Bar")) << "the bar keeps its place, done";
    EXPECT_EQ(Percent(), "100%");
    EXPECT_EQ(Fill(), 1.0f);
    EXPECT_TRUE(Shown("Safe/Bar/Loaded"));
    EXPECT_FALSE(Shown("Safe/Bar/Loading"));
    EXPECT_TRUE(fileSystem.Content(kInstallTarget) == ShippedBytes());
    EXPECT_EQ(CurrentAddonPathToFileContainer::PathToFile(), kInstallTarget);

    OpenInstaller();  // and again: nothing copied, the open button comes back
    ASSERT_TRUE(RunUntil([&] { return OpenShown(); }));
    EXPECT_TRUE(requests.Requests().empty());
}

// The chosen add-on stays the same in each case while the response size varies, so the total shown
// has to follow the response. Units are decimal: 32828 bytes give 33 KB, where division by 1024
// would give 32. 1250000 is 1.25 MB and rounds up to 1.3, while 4449999 rounds once to 4.4 and not
// by way of 4.45 to 4.5. The Russian case also needs a decimal comma.
TEST_F(InstallerTest, WhileTheFileArrivesTheTextSaysHowMuchOfItIsThereInTheUsersWords) {
    const struct {
        const char* locale;
        std::size_t size;
        const char* text;
    } cases[] = {
        {"en", 32828, "0 KB of 33 KB"},
        {"en", 1250000, "0 KB of 1.3 MB"},
        {"en", 4449999, "0 KB of 4.4 MB"},
        {"ru", 4500000, "0 КБ из 4,5 МБ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LoadStrings(c.locale);
        localization.SetSelectedLocale(*localization.FindLocale(c.locale));
        fakes::FakeResponse response = fakes::FakeResponse::Ok(std::string(c.size, 'x'));
        response.hold = true;
        requests.Respond(kInstallSource, response);
        // An error left from the case before would end the wait below at once, before this case's
        // copy has failed.
        errors.clear();
        OpenInstaller();
        Frames(3);
        EXPECT_EQ(TextAt("Safe/Downloading"), c.text);
        requests.Last()->Complete();
        // Completing the request with filler bytes ends the copy as damaged, so no file stays
        // behind that would make the next case skip its request.
        ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));  // these bytes are not the file
        EXPECT_EQ(errors.back(), "Error: Damaged");
    }
}

TEST_F(InstallerTest, ShippedFileKeyInASubFolderInstallsUnderTheSameSubFolder) {
    // Replaces the fixture's default add-on with one whose file key has a folder in it. That
    // folder has to appear both in the address asked for and in the target path.
    Choose("castle_pack");
    const std::string bytes = ShippedBytes("addons/packs/castle_pack.zip");
    requests.Respond("/assets/addons/packs/castle_pack.zip", fakes::FakeResponse::Ok(bytes));
    OpenInstaller();
    ASSERT_TRUE(RunUntil([&] { return OpenShown(); }));
    EXPECT_EQ(CurrentAddonPathToFileContainer::PathToFile(), "/data/addons/packs/castle_pack.zip");
    EXPECT_EQ(fileSystem.Content("/data/addons/packs/castle_pack.zip"), bytes);
}

// One way for the copy to fail, with what must leave the page as an error and what the user must
// read. The two texts differ on purpose: the error carries a short name, the message is a sentence
// for the page.
struct FailureCase {
    const char* name;
    fakes::FakeResponse response;
    const char* error;    // the escaped error, "Type: message"
    const char* message;  // what the page says
    bool connectionHelp;  // whether it offers the connection help
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class InstallFailure : public InstallerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InstallFailure, ShowsTheErrorLookForTheResultAndStillEndsWithItsName) {
    // A path from an earlier install is stored first. The check further down can then tell that a
    // failed install leaves it alone and neither clears nor replaces it.
    CurrentAddonPathToFileContainer::SetPathToFile("/data/addons/earlier.zip");
    requests.Respond(kInstallSource, GetParam().response);
    OpenInstaller();
    ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
    // The whole list is compared, so an error reported twice fails the test as well.
    EXPECT_EQ(errors, std::vector<std::string>{GetParam().error}) << "for the app-wide handler";
    Frames(70);  // the error look's fill runs out
    EXPECT_EQ(Fill(), 0.0f) << "an empty red bar, not a full one";
    EXPECT_FALSE(Shown("Safe/Bar/Loaded")) << "no \"Done\"";
    EXPECT_FALSE(Shown("Safe/Downloading")) << "no \"Installing…\"";
    EXPECT_FALSE(OpenShown());
    EXPECT_FALSE(Shown("Safe/Installed"));
    EXPECT_TRUE(Shown("Safe/Error/Text"));
    EXPECT_EQ(TextAt("Safe/Error/Text"), GetParam().message);
    EXPECT_EQ(Shown("Safe/Error/Help"), GetParam().connectionHelp);
    EXPECT_EQ(CurrentAddonPathToFileContainer::PathToFile(), "/data/addons/earlier.zip");
    EXPECT_FALSE(fileSystem.Content(kInstallTarget).has_value());
    EXPECT_TRUE(TempFiles().empty());
    bool damagedEvent = false;
    for (const auto& e : analytics.Events()) damagedEvent |= e.name == "Install file damaged";
    // Compares both ways: the event has to be there for a damaged file and has to be absent for
    // every other failure.
    EXPECT_EQ(damagedEvent, std::string(GetParam().error) == "Error: Damaged");
}

// The first three cases fail in the request, the next two while the received bytes are being
// written, and the last two arrive as successful responses whose bytes do not match the catalogue.
// Only the unresolved host offers the connection help. The names become part of the test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Results, InstallFailure,
    ::testing::Values(
        FailureCase{"NotFound", fakes::FakeResponse::NotFound(), "Error: InternalError",
                    "This add-on is missing from the app. Reinstall the app or choose another "
                    "add-on.",
                    false},
        FailureCase{"HostNotResolved",
                    fakes::FakeResponse::Failure(platform::WebRequestState::ConnectionError, 0,
                                                 "Cannot resolve destination host"),
                    "Error: ConnectionError", "No network connection", true},
        FailureCase{"ServerError",
                    fakes::FakeResponse::Failure(platform::WebRequestState::ProtocolError, 500,
                                                 "HTTP/1.1 500 Internal Server Error"),
                    "Error: UnknownError", "Something went wrong", false},
        FailureCase{"AccessDenied",
                    fakes::FakeResponse::SinkFails(
                        std::make_exception_ptr(engine::AccessDeniedError("read-only"))),
                    "Error: NoAccess", "The app may not write to its storage", false},
        FailureCase{"DiskFull",
                    fakes::FakeResponse::SinkFails(std::make_exception_ptr(
                        engine::IoError("No space left on device. Disk full."))),
                    "Error: DiskIsFull", "Not enough free space on this device", false},
        FailureCase{"ChangedByte", Damaged(true), "Error: Damaged",
                    "The file arrived damaged. Try again.", false},
        FailureCase{"MissingByte", Damaged(false), "Error: Damaged",
                    "The file arrived damaged. Try again.", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The bound CatalogueSite decides where the file comes from: with it the file key is fetched from
// the site, without it from the packaged assets. Bytes from the site must match the catalogue just
// as packaged ones do.
TEST_F(InstallerTest, WhileTheListComesFromASiteItsEntriesAreDownloadedFromThereAndChecked) {
    const std::string siteFile = "https://site.example/addons/crystal_caves.zip";
    const struct {
        const char* name;
        fakes::FakeResponse response;
        bool installed;
    } cases[] = {
        {"whole", fakes::FakeResponse::Ok(ShippedBytes()), true},
        {"changed byte", Damaged(true), false},
        {"missing byte", Damaged(false), false},
    };
    // Bound after the start, as when the list is built from the site's catalogue.
    Container().Bind(std::make_shared<CatalogueSite>(CatalogueSite{"https://site.example/"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves an installed file. If it stayed, the next case would find it up to
        // date and make no request.
        if (fileSystem.Exists(kInstallTarget)) fileSystem.Delete(kInstallTarget);
        requests.Respond(siteFile, c.response);
        // The packaged copy would answer correctly too. A page that quietly fell back to it after
        // a damaged download would end up installed, and the checks below would catch that.
        requests.Respond(kInstallSource, fakes::FakeResponse::Ok(ShippedBytes()));
        OpenInstaller();
        // Waiting for either ending lets a wrong outcome fail at the comparison below, with the
        // case named, instead of running into the time limit.
        ASSERT_TRUE(RunUntil([&] { return OpenShown() || Shown("Safe/Error/Text"); }));
        ASSERT_FALSE(requests.Requests().empty());
        EXPECT_EQ(requests.Last()->location, siteFile);
        EXPECT_EQ(OpenShown(), c.installed);
        EXPECT_EQ(fileSystem.Exists(kInstallTarget), c.installed);
        if (c.installed) {
            EXPECT_EQ(fileSystem.Content(kInstallTarget), ShippedBytes());
        } else {
            EXPECT_EQ(TextAt("Safe/Error/Text"), "The file arrived damaged. Try again.");
        }
        EXPECT_TRUE(TempFiles().empty());
    }

    // The packaged list again: its file comes from the package.
    fileSystem.Delete(kInstallTarget);
    // With the binding gone, the next page that opens has to go back to the packaged source, so
    // the site must not be remembered from the earlier pages.
    Container().Unbind<CatalogueSite>();
    OpenInstaller();
    ASSERT_TRUE(RunUntil([&] { return OpenShown(); }));
    EXPECT_EQ(requests.Last()->location, kInstallSource);
}

TEST_F(InstallerTest, WithoutNetworkShowsTheErrorStateAndCopiesNothing) {
    reachability.Set(platform::NetworkReachability::NotReachable);
    OpenInstaller();
    Frames(10);  // the error look's fill runs for a second
    EXPECT_TRUE(Shown("Safe/Error/Text"));
    EXPECT_TRUE(Shown("Safe/Error/Retry"));
    EXPECT_TRUE(Shown("Safe/Error/Help"));
    EXPECT_FALSE(Shown("Safe/Bar/Percent")) << "no percentage for what never started";
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_EQ(Get<engine::Image>("Safe/Bar/Edge").GetColor(), engine::ParseColor("#F07470"))
        << "the bar's edge turns red";
    EXPECT_FALSE(OpenShown());
    EXPECT_FALSE(Shown("Safe/Downloading"));
    EXPECT_TRUE(requests.Requests().empty());
    // A missing network found before the start is a state of the page and not an error. A copy
    // that breaks off for lack of a connection does raise one, as the HostNotResolved case shows.
    EXPECT_TRUE(errors.empty());
}

TEST_F(InstallerTest, RetryOpensAFreshInstallerPageThatChecksTheNetworkAgain) {
    reachability.Set(platform::NetworkReachability::NotReachable);
    OpenInstaller();
    // The reference turns empty when its object is destroyed. That is how the test tells a fresh
    // page from the old one, since both have the same page id.
    engine::Ref<engine::SceneObject> first(Current());
    Tap("Safe/Error/Retry");
    Frames(6);
    EXPECT_FALSE(first) << "the old page is closed";
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonInstaller);
    EXPECT_TRUE(Shown("Safe/Error/Retry")) << "still no network: the error state again";
    EXPECT_TRUE(requests.Requests().empty());

    // The network returns while the error state is showing. The page is expected to change only
    // through the second tap, which opens a page that asks for the network state anew.
    reachability.Set(platform::NetworkReachability::ViaLocalNetwork);
    requests.Respond(kInstallSource, fakes::FakeResponse::Ok(ShippedBytes()));
    Tap("Safe/Error/Retry");
    Frames(6);
    EXPECT_FALSE(Shown("Safe/Error/Retry"));
    ASSERT_TRUE(RunUntil([&] { return OpenShown(); }));
    EXPECT_EQ(CurrentAddonPathToFileContainer::PathToFile(), kInstallTarget);
}

TEST_F(InstallerTest, ClosingThePageMidCopyCancelsItAndLeavesNoFile) {
    // Progress stops at a tenth and the request stays open, so the page is closed while the copy
    // is surely unfinished.
    fakes::FakeResponse response = fakes::FakeResponse::Ok(ShippedBytes(), {0.1f});
    response.hold = true;
    requests.Respond(kInstallSource, response);
    OpenInstaller();
    ASSERT_EQ(requests.Requests().size(), 1u);
    engine::Ref<engine::SceneObject> page(Current());

    Opener().Return(Page::AddonPreInstaller);
    // The page object may outlive the call to Return by some frames. The checks below wait until
    // it is destroyed, because the copy is cancelled by the closing.
    ASSERT_TRUE(RunUntil([&] { return !page; }, 2));
    Frames(4);
    EXPECT_TRUE(requests.Last()->aborted);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_FALSE(fileSystem.Content(kInstallTarget).has_value());
    EXPECT_TRUE(CurrentAddonPathToFileContainer::PathToFile().empty());
    EXPECT_TRUE(errors.empty()) << "closing the page is no failure";
    // The cancelled copy still leaves a trace, but at Info level, and nothing reaches the error
    // list.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "the page was closed"));

    // A callback that arrives late for the destroyed page would show up in these frames.
    Frames(40);  // the app runs on
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonPreInstaller);
}

// The counterpart to closing mid-copy: once the percentage has moved, the file is complete and
// checked. Closing then only cuts the display short, and the path is still stored.
TEST_F(InstallerTest, ClosingThePageDuringTheBarStillStoresTheCompletedCopy) {
    requests.Respond(kInstallSource, fakes::FakeResponse::Ok(ShippedBytes()));
    OpenInstaller();
    ASSERT_TRUE(RunUntil([&] { return Percent() != "0%"; }));
    // Taken before Return, because afterwards the current page is a different one.
    engine::Ref<engine::SceneObject> page(Current());
    Opener().Return(Page::AddonPreInstaller);
    ASSERT_TRUE(RunUntil([&] { return !page; }, 2));
    // The path may be stored only after the page is gone, so this needs a wait of its own.
    ASSERT_TRUE(RunUntil([&] { return !CurrentAddonPathToFileContainer::PathToFile().empty(); }));
    EXPECT_EQ(CurrentAddonPathToFileContainer::PathToFile(), kInstallTarget);
    EXPECT_EQ(fileSystem.Content(kInstallTarget), ShippedBytes());
    EXPECT_TRUE(errors.empty());
}

TEST_F(InstallerTest, ALoaderThatFailsEndsTheRoutineAtOnceWithTheErrorLookAndNoBar) {
    // The factory hands out a new loader on each call and passes ownership to the caller. It has
    // to be bound before the page opens, so that the page gets the failing loader in place of the
    // usual one.
    AddonFileLoaderFactory factory{
        [](const AddonData&) { return std::make_unique<FailingLoader>(kInstallTarget); }};
    Container().Bind<AddonFileLoaderFactory>(factory);
    OpenInstaller();
    ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
    // An exception thrown by the loader itself keeps its own type and message. Failed results of a
    // request come out as "Error:" followed by a name, as in the failure cases above.
    EXPECT_EQ(errors, std::vector<std::string>{"IoError: the loader broke"});
    Frames(40);
    EXPECT_EQ(Percent(), "0%") << "the bar never started";
    EXPECT_FALSE(Shown("Safe/Downloading")) << "nothing is installing any more";
    EXPECT_EQ(TextAt("Safe/Error/Text"), "Something went wrong");
    EXPECT_FALSE(OpenShown());
}

TEST_F(InstallerTest, OpenButtonHandsTheStoredFileToTheHostGame) {
    using Wrapper = AndroidContentOpenerWrapper;
    // The fake Java side must know the class, its static method and the field with the current
    // activity before the tap, since the hand-over uses all three.
    javaBridge.AddClass(Wrapper::kContentOpenerClass);
    javaBridge.SetStaticMethod(Wrapper::kContentOpenerClass, Wrapper::kOpenContentMethod);
    javaBridge.AddStaticObjectField(Wrapper::kActivityClass, Wrapper::kCurrentActivityField,
                                    "activity");
    requests.Respond(kInstallSource, fakes::FakeResponse::Ok(ShippedBytes()));
    OpenInstaller();
    ASSERT_TRUE(RunUntil([&] { return OpenShown(); }));
    Tap("Safe/Open");
    ASSERT_EQ(javaBridge.Calls().size(), 1u);
    EXPECT_EQ(javaBridge.Calls()[0].method, "OpenContent");
    ASSERT_EQ(javaBridge.Calls()[0].arguments.size(), 2u);
    // The path travels as the second of two arguments. std::get also checks the type here, as it
    // throws if the argument is not a string.
    EXPECT_EQ(std::get<std::string>(javaBridge.Calls()[0].arguments[1]), kInstallTarget);
    EXPECT_TRUE(errors.empty());
}

TEST_F(InstallerTest, OpenButtonWithoutAStoredPathRaisesNullReferenceWithThePath) {
    reachability.Set(platform::NetworkReachability::NotReachable);
    OpenInstaller();
    // Without network the page keeps this button hidden, so the test switches it on by hand to
    // reach a click with no stored path. The click has to raise before the Java bridge is called.
    At("Safe/Open").SetActive(true);
    Get<engine::Button>("Safe/Open").Click();
    EXPECT_EQ(errors, std::vector<std::string>{"NullReferenceError: "});
    EXPECT_TRUE(javaBridge.Calls().empty());
}

// One answer of the desktop opener and what the page must make of it. In each case exactly one of
// the open button and the install button is left showing.
struct OpenCase {
    const char* name;
    platform::ContentOpenState desktop;  // what the desktop opener answers
    bool removeFile;                     // the file is gone before the tap
    const char* message;
    bool installAgain;  // the install button replaces the open button
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenOutcome : public InstallerTest, public ::testing::WithParamInterface<OpenCase> {};

// The desktop build: no Java runtime, so the desktop opener (the fixture's fake, wired from
// its container) takes the file.
TEST_P(OpenOutcome, ThePageSaysWhatBecameOfTheHandOver) {
    const OpenCase& c = GetParam();
    javaBridge.SetNotSupported(true);
    contentOpener.SetOutcome(c.desktop);
    // Holds the opener's answer back until Finish is called. Otherwise the "Opening…" text and the
    // dropped second tap could not be observed.
    contentOpener.SetPending(true);
    requests.Respond(kInstallSource, fakes::FakeResponse::Ok(ShippedBytes()));
    OpenInstaller();
    ASSERT_TRUE(RunUntil([&] { return OpenShown(); }));
    EXPECT_FALSE(Shown("Safe/OpenOutcome")) << "nothing to say before a tap";
    // The file goes after the install and before the tap. The opener is set to answer Opened in
    // this case, so the message about the missing file can only come from the page's own check.
    if (c.removeFile) fileSystem.Delete(kInstallTarget);

    Tap("Safe/Open");
    if (!c.removeFile) {
        ASSERT_EQ(contentOpener.Opened(), std::vector<std::string>{kInstallTarget});
        EXPECT_EQ(TextAt("Safe/OpenOutcome"), "Opening…") << "while the desktop decides";
        Tap("Safe/Open");  // a second tap meanwhile is dropped
        EXPECT_EQ(contentOpener.Opened().size(), 1u);
        contentOpener.Finish();
        Frames(2);
    } else {
        EXPECT_TRUE(contentOpener.Opened().empty()) << "nothing to hand over";
    }
    EXPECT_TRUE(Shown("Safe/OpenOutcome"));
    EXPECT_EQ(TextAt("Safe/OpenOutcome"), std::string(c.message));
    EXPECT_EQ(Shown("Safe/InstallAgain"), c.installAgain);
    EXPECT_EQ(OpenShown(), !c.installAgain);
    EXPECT_TRUE(errors.empty());
    // Only a failed opener is reported to the analytics. A missing file or a missing handler is an
    // ordinary outcome that the page explains, and none of them lands in the error list.
    const bool reported = c.desktop == platform::ContentOpenState::Failed && !c.removeFile;
    EXPECT_EQ(analytics.UnhandledExceptions().size(), reported ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, OpenOutcome,
    ::testing::Values(
        OpenCase{"Opened", platform::ContentOpenState::Opened, false, "The add-on is open.", false},
        OpenCase{"RemovedBeforeTheTap", platform::ContentOpenState::Opened, true,
                 "The file is gone. Install it again.", true},
        OpenCase{"GoneWhileHandingOver", platform::ContentOpenState::FileMissing, false,
                 "The file is gone. Install it again.", true},
        OpenCase{"NoHandler", platform::ContentOpenState::NoHandler, false,
                 "No program is set to open this add-on.", false},
        OpenCase{"Failed", platform::ContentOpenState::Failed, false, "The opener failed.", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerTest, InstallAgainAfterTheFileWentCopiesItAgain) {
    javaBridge.SetNotSupported(true);
    requests.Respond(kInstallSource, fakes::FakeResponse::Ok(ShippedBytes()));
    OpenInstaller();
    ASSERT_TRUE(RunUntil([&] { return OpenShown(); }));
    // The page still shows its open button after this, as the loss is noticed only at the tap.
    // That tap brings up the install button which the next one needs.
    fileSystem.Delete(kInstallTarget);
    Tap("Safe/Open");
    Tap("Safe/InstallAgain");
    Frames(30);
    ASSERT_TRUE(RunUntil([&] { return OpenShown(); }));
    EXPECT_EQ(fileSystem.Content(kInstallTarget), ShippedBytes());
    // One request from the first install and one from the second. The stored result of the first
    // copy must not count as installed once its file is gone.
    EXPECT_EQ(requests.Requests().size(), 2u);
}

TEST_F(InstallerTest, TheInstalledFileShowsWhereItLiesWithShowInFolderAndCopyPath) {
    requests.Respond(kInstallSource, fakes::FakeResponse::Ok(ShippedBytes()));
    OpenInstaller();
    ASSERT_TRUE(RunUntil([&] { return OpenShown(); }));
    EXPECT_TRUE(Shown("Safe/Location"));
    EXPECT_EQ(TextAt("Safe/Location/Path"), kInstallTarget);
    EXPECT_EQ(ToastShown(), "");

    Tap("Safe/Location/Buttons/CopyPath");
    EXPECT_EQ(contentOpener.Copied(), std::vector<std::string>{kInstallTarget});
    EXPECT_EQ(ToastShown(), "Path copied");
    // The second copy fails on purpose, so its message replaces "Path copied". That leaves a text
    // on the toast which the folder check below relies on.
    contentOpener.SetClipboardWorks(false);
    Tap("Safe/Location/Buttons/CopyPath");
    EXPECT_EQ(ToastShown(), "Could not copy the path");

    Tap("Safe/Location/Buttons/ShowInFolder");
    Frames(2);
    EXPECT_EQ(contentOpener.Folders(), std::vector<std::string>{kInstallTarget});
    // The toast still holds the text of the failed copy, which proves that a successful
    // ShowInFolder sets no message of its own.
    EXPECT_EQ(ToastShown(), "Could not copy the path") << "a shown folder says nothing";
    contentOpener.SetOutcome(platform::ContentOpenState::NoHandler);
    Tap("Safe/Location/Buttons/ShowInFolder");
    Frames(2);
    EXPECT_EQ(ToastShown(), "Could not open the folder");
}

TEST_F(InstallerTest, ConnectionHelpIsASheetOverThePageNotTheStartUpPage) {
    reachability.Set(platform::NetworkReachability::NotReachable);
    OpenInstaller();
    Frames(10);
    Tap("Safe/Error/Help");
    Frames(10);
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonInstaller) << "the page stays";
    ASSERT_NE(Maybe("ConnectionHelpPopUp"), nullptr);
    EXPECT_EQ(TextAt("ConnectionHelpPopUp/Panel/Title"), "Connection help");
    // Clicks the button directly, although the sheet now lies over the page, so that a second
    // sheet is really asked for.
    Get<engine::Button>("Safe/Error/Help").Click();  // one sheet at a time
    int sheets = 0;
    // Each comparison adds 1 for a child with the sheet's name and 0 for another, so a duplicate
    // would give 2.
    for (const auto& child : Current().Children()) sheets += child->Name() == "ConnectionHelpPopUp";
    EXPECT_EQ(sheets, 1);
    engine::Ref<engine::SceneObject> sheet(At("ConnectionHelpPopUp"));
    Tap("ConnectionHelpPopUp/Panel/Buttons/Close");
    Frames(20);
    EXPECT_FALSE(sheet);
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonInstaller);
    EXPECT_TRUE(Shown("Safe/Error/Retry")) << "back to the page as it was";
}

TEST_F(InstallerTest, ACopyThatFailedShowsNoLocation) {
    requests.Respond(kInstallSource, fakes::FakeResponse::NotFound());
    OpenInstaller();
    // Waiting for the error first matters: before the copy has ended the location would be hidden
    // anyway, and the check would prove nothing.
    ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
    EXPECT_FALSE(Shown("Safe/Location"));
}

}  // namespace
}  // namespace app::testing
