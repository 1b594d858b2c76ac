// The desktop content opener, driven by small opener scripts in place of xdg-open.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/desktop/desktop_content_opener.h"
#include "platform_test_util.h"

namespace {

using platform::ContentOpenState;
using platform::DesktopContentOpener;
using platform_test::TempDir;

// An opener program that writes its arguments, one a line, beside itself and ends with
// `body`.
std::string WriteOpener(const TempDir& dir, const std::string& body) {
    const std::string path = dir / "opener.sh";
    // The quoted "$@" keeps a path with spaces on one line. The redirection creates args.txt as
    // soon as the loop starts, so a missing args.txt proves the script never ran. The body comes
    // last, so that its exit status becomes the script's.
    platform_test::WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                                       (dir / "args.txt") + "\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

ContentOpenState Wait(platform::ContentOpening& opening) {
    // At most 500 sleeps of 10 ms, about five seconds. After that the caller gets InProgress back,
    // so a stuck opener fails an expectation instead of hanging the run.
    for (int i = 0; i < 500 && opening.State() == ContentOpenState::InProgress; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return opening.State();
}

DesktopContentOpener Opener(const std::string& program, double grace = 2.0) {
    // The clipboard callback is a stub that accepts everything, since the tests built on this
    // helper copy no text.
    return DesktopContentOpener(
        {program}, [](const std::string&) { return true; }, grace);
}

struct ExitCase {
    const char* body;
    ContentOpenState state;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.body;
}

class ExitStatusTest : public ::testing::TestWithParam<ExitCase> {};

// Runs a real script for each status, so the whole path from starting the program to reading how
// it ended is covered.
TEST_P(ExitStatusTest, TheOpenersExitStatusNamesTheOutcome) {
    TempDir dir;
    platform_test::WriteFile(dir / "addon.zip", "zip");
    auto opener = Opener(WriteOpener(dir, GetParam().body));
    auto opening = opener.Open(dir / "addon.zip");
    EXPECT_EQ(Wait(*opening), GetParam().state) << GetParam().body;
    // The path and one newline, nothing more, means the opener got exactly one argument. The file
    // is read after Wait because the script fills it while running.
    EXPECT_EQ(platform_test::ReadFile(dir / "args.txt"), dir / "addon.zip" + std::string("\n"));
    if (GetParam().state == ContentOpenState::Failed) {
        EXPECT_FALSE(opening->Error().empty());
    }
}

// 127 is the status a shell gives for a command it cannot find, hence NoHandler like 3. The last
// case kills its own shell, so it ends by a signal and has no exit status at all.
INSTANTIATE_TEST_SUITE_P(Statuses, ExitStatusTest,
                         ::testing::Values(ExitCase{"exit 0", ContentOpenState::Opened},
                                           ExitCase{"exit 2", ContentOpenState::FileMissing},
                                           ExitCase{"exit 3", ContentOpenState::NoHandler},
                                           ExitCase{"exit 4", ContentOpenState::Failed},
                                           ExitCase{"exit 127", ContentOpenState::NoHandler},
                                           ExitCase{"exit 1", ContentOpenState::Failed},
                                           ExitCase{"exit 9", ContentOpenState::Failed},
                                           ExitCase{"kill -9 $$", ContentOpenState::Failed}));

TEST(DesktopContentOpenerTest, ThePathIsOneArgumentAndNoShellReadsIt) {
    TempDir dir;
    // All of this is legal in a file name, but a shell would split it at the spaces and the
    // semicolon and run the parts in $() and backticks.
    const std::string odd = dir / "my add-on; touch pwned $(touch pwned2) `id`.zip";
    platform_test::WriteFile(odd, "zip");
    auto opener = Opener(WriteOpener(dir, "exit 0"));
    auto opening = opener.Open(odd);
    EXPECT_EQ(Wait(*opening), ContentOpenState::Opened);
    EXPECT_EQ(platform_test::ReadFile(dir / "args.txt"), odd + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned2"));
}

TEST(DesktopContentOpenerTest, AMissingFileRunsNothing) {
    TempDir dir;
    auto opener = Opener(WriteOpener(dir, "exit 0"));
    auto opening = opener.Open(dir / "gone.zip");
    // State is read without Wait: a missing file has to be settled by the time Open returns.
    EXPECT_EQ(opening->State(), ContentOpenState::FileMissing);
    EXPECT_FALSE(std::filesystem::exists(dir / "args.txt"));
}

TEST(DesktopContentOpenerTest, ARelativePathOrAnOptionLikeOneIsRefused) {
    TempDir dir;
    platform_test::WriteFile(dir / "--help", "zip");
    auto opener = Opener(WriteOpener(dir, "exit 0"));
    for (const char* path : {"--help", "addon.zip", ""}) {
        auto opening = opener.Open(path);
        EXPECT_EQ(opening->State(), ContentOpenState::Failed) << path;
        // The wording is checked as well as the state, because Failed alone would not show that
        // the path's form was the reason.
        EXPECT_NE(opening->Error().find("absolute"), std::string::npos) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "args.txt"));
}

TEST(DesktopContentOpenerTest, NoOpenerProgramMeansNoHandler) {
    TempDir dir;
    platform_test::WriteFile(dir / "addon.zip", "zip");
    // The program's path leads to nothing, so the failure lies in starting it. The error has to
    // name the program that was tried.
    auto opener = Opener(dir / "no-such-opener");
    auto opening = opener.Open(dir / "addon.zip");
    EXPECT_EQ(Wait(*opening), ContentOpenState::NoHandler);
    EXPECT_NE(opening->Error().find("no-such-opener"), std::string::npos);
}

TEST(DesktopContentOpenerTest, AHandlerStillRunningAfterTheGraceHasTheFile) {
    TempDir dir;
    platform_test::WriteFile(dir / "addon.zip", "zip");
    // The grace is kept far below the one-second sleep, so that the script is still running when
    // it ends. With a long grace the script would exit 0 first, and the test would only repeat the
    // ordinary Opened case.
    auto opener = Opener(WriteOpener(dir, "sleep 1"), 0.1);
    auto opening = opener.Open(dir / "addon.zip");
    // Has to be read straight after Open, while the grace is still running.
    EXPECT_EQ(opening->State(), ContentOpenState::InProgress);
    EXPECT_EQ(Wait(*opening), ContentOpenState::Opened);
}

TEST(DesktopContentOpenerTest, ShowInFolderOpensTheFolderOfTheFile) {
    TempDir dir;
    std::filesystem::create_directories(dir / "addons");
    platform_test::WriteFile(dir / "addons/addon.zip", "zip");
    auto opener = Opener(WriteOpener(dir, "exit 0"));
    auto opening = opener.ShowInFolder(dir / "addons/addon.zip");
    EXPECT_EQ(Wait(*opening), ContentOpenState::Opened);
    // The argument is the parent folder, without the file's name and without a trailing slash.
    EXPECT_EQ(platform_test::ReadFile(dir / "args.txt"), dir / "addons" + std::string("\n"));
}

TEST(DesktopContentOpenerTest, CopyTextGoesToTheClipboardAndReportsARefusal) {
    std::vector<std::string> copied;
    bool works = true;
    // Both locals are captured by reference, so flipping works changes what the same opener is
    // told on its next copy. Both texts end up in the list, which shows that the refused one was
    // also handed over.
    DesktopContentOpener opener({"true"}, [&](const std::string& text) {
        copied.push_back(text);
        return works;
    });
    EXPECT_TRUE(opener.CopyText("/data/addons/a.zip"));
    works = false;
    EXPECT_FALSE(opener.CopyText("/data/addons/b.zip"));
    EXPECT_EQ(copied, (std::vector<std::string>{"/data/addons/a.zip", "/data/addons/b.zip"}));
}

TEST(DesktopContentOpenerTest, TheDefaultCommandIsTheFreedesktopOpener) {
    // Only the command is read here; nothing is opened, so the test needs no xdg-open on the
    // machine.
    DesktopContentOpener opener;
    EXPECT_EQ(opener.Command(), std::vector<std::string>{"xdg-open"});
}

}  // namespace
