// The install rules as a user's desktop would see them: `cmake --install` into a prefix of the
// test's own, then the installed binary started from there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The folder holding the built program is passed to `cmake --install` as the build tree, so the
// binary has to sit at the top of that tree, beside the generated install script.
const fs::path kBuildDir = fs::path(ADDON_APP_BINARY).parent_path();

class Installed : public ::testing::Test {
  protected:
    // Each test gets a fresh install into its own prefix. A fatal failure here keeps the test body
    // from running, so a broken install shows its own output rather than a row of missing files.
    void SetUp() override {
        const auto r = testing_support::RunCommand("cmake --install '" + kBuildDir.string() +
                                                   "' --prefix '" + prefix.string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    testing_support::TempDir temp{"install"};
    // Has to stay declared after `temp`: members are initialised in order of declaration, and this
    // one reads the temporary root.
    const fs::path prefix = temp.Root() / "prefix";
};

TEST_F(Installed, PutsEachFileWhereADesktopLooks) {
    const char* files[] = {"bin/addon-installer",
                           "share/addon-installer/assets/templates/scene.json",
                           "share/addon-installer/assets/strings/en.json",
                           "share/applications/addon-installer.desktop",
                           "share/icons/hicolor/48x48/apps/addon-installer.png",
                           "share/icons/hicolor/256x256/apps/addon-installer.png"};
    for (const char* file : files) EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    // A data file's install rule would put the binary in place without its execute bit, so
    // existence alone is not enough.
    const auto perms = fs::status(prefix / "bin/addon-installer").permissions();
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(Installed, DesktopEntryIsValid) {
    // `command -v` exits non-zero when the shell finds no such program; the test is then skipped
    // rather than failed.
    if (testing_support::RunCommand("command -v desktop-file-validate").exitCode != 0) {
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian desktop-file-utils)";
    }
    const auto r = testing_support::RunCommand(
        "desktop-file-validate '" +
        (prefix / "share/applications/addon-installer.desktop").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The validator can print warnings or hints and still exit with 0, so silence is required as
    // well.
    EXPECT_EQ(r.output, "") << "warnings or hints";
}

// Started from the prefix with no --assets, from another working folder, it finds the
// installed assets (not the source tree's) and reaches the start menu.
TEST_F(Installed, BinaryFindsItsAssetsAndReachesTheStartMenu) {
    const fs::path script = temp.Root() / "start.txt";
    // The stream is a temporary that closes at the end of this statement, so the whole script is
    // on disk before the binary starts.
    std::ofstream(script) << "waitfor 20 Canvas/Pages/StartMenu visible\n"
                             "expect Canvas/Pages/StartMenu/Safe/Title text=Add-on Installer\n"
                             "quit\n";
    // The dummy drivers remove the need for a display or sound card, and the data folder lies
    // under the temporary root so the run leaves nothing outside it.
    const auto r = testing_support::RunCommand(
        "cd '" + temp.Path() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
        (prefix / "bin/addon-installer").string() +
        "' --headless --ads off --locale en --seconds 60 --frame-step 0.0166667 --data-dir '" +
        (temp.Root() / "data").string() + "' --script '" + script.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The path in the output is what tells the installed assets from the source tree's, since
    // equal files would reach the same menu.
    EXPECT_NE(r.output.find("assets " + (prefix / "share/addon-installer/assets").string()),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("window title Add-on Installer"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("script failed"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("addon-installer exited cleanly"), std::string::npos) << r.output;
}

}  // namespace
