// The shipped app with its Java side: the install road ends in the host game's view intent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jni_sanitizer_options.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the app in `workDir` with `args` as given (no --assets of its own: the shipped folder),
// with the sanitizers' options for a process with a Java VM (no effect on a plain build).
testing_support::CommandResult RunAppIn(const fs::path& workDir, const std::string& args) {
    return testing_support::RunCommand(
        "cd '" + workDir.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
        "ASAN_OPTIONS=" + kJvmAsanOptions + " LSAN_OPTIONS=" + kJvmLsanOptions +
        " TSAN_OPTIONS=" + kJvmTsanOptions + " " + ADDON_APP_BINARY + " " + args);
}

// The same in the current folder, over the shipped assets.
testing_support::CommandResult RunApp(const std::string& args) {
    return RunAppIn(fs::current_path(),
                    std::string("--assets ") + ADDON_SOURCE_ASSETS + " " + args);
}

std::string RunAppIn(const fs::path& workDir, const std::string& args, int& exitCode) {
    auto r = RunAppIn(workDir, args);
    exitCode = r.exitCode;
    return r.output;
}

std::string RunApp(const std::string& args, int& exitCode) {
    auto r = RunApp(args);
    exitCode = r.exitCode;
    return r.output;
}

// A folder of the test's own, which is also the app's working directory: whatever the VM
// leaves there (a crash report) stays out of the tree and is seen.
class WorkDir {
  public:
    explicit WorkDir(const std::string& name) : dir_("jni-" + name) {}
    const fs::path& Path() const { return dir_.Root(); }
    std::vector<std::string> CrashReports() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(Path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("hs_err", 0) == 0) found.push_back(name);
        }
        return found;
    }

  private:
    testing_support::TempDir dir_;
};

TEST(JniAppRun, TheInstallRoadOpensTheAddonThroughJava) {
    testing_support::TempDir temp("jni-run");
    const fs::path dataDir = temp.Root() / "data";
    const auto [exitCode, output] = RunApp(
        "--headless --ads off --locale en --seconds 90 --frame-step 0.0166667 "
        "--java-option=-Xcheck:jni --java-classpath " +
        std::string(ADDON_JAVA_CLASSES) + " --data-dir " + dataDir.string() + " --script " +
        ADDON_SOURCE_DIR + "/tests/e2e/scripts/install_road.txt --screenshot-dir " +
        (dataDir / "shots").string());
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_NE(output.find("stand-in device: started Intent { act=android.intent.action.VIEW "
                          "dat=content://com.addoninstaller.addons/addons/winter_village.zip "
                          "typ=application/zip flg=0x1 }"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("[error]"), std::string::npos) << output;
    EXPECT_EQ(output.find("[exception]"), std::string::npos) << output;
    // The VM checked every JNI call of the run's bridge.
    EXPECT_EQ(output.find("WARNING in native method"), std::string::npos) << output;
    EXPECT_EQ(output.find("WARNING: JNI"), std::string::npos) << output;
}

TEST(JniAppRun, AVmOptionWithoutAClasspathIsRefused) {
    testing_support::TempDir temp("jni-option");
    int exitCode = -1;
    const std::string output =
        RunApp("--headless --frames 2 --java-option=-Xcheck:jni --data-dir " +
                   (temp.Root() / "data").string(),
               exitCode);
    EXPECT_NE(exitCode, 0) << output;
    EXPECT_NE(output.find("--java-classpath"), std::string::npos) << output;
    EXPECT_EQ(output.find("addon-installer starting"), std::string::npos) << output;
}

// The VM starts beside the app's own start; quitting before it is up, with every path given
// relative to the working directory, must end cleanly every time.
TEST(JniAppRun, QuittingAtOnceWithRelativePathsEndsCleanlyEveryTime) {
    WorkDir dir("quit");
    std::ofstream(dir.Path() / "quit.txt") << "quit\n";
    const std::string assets = fs::relative(ADDON_SOURCE_ASSETS, dir.Path()).string();
    const std::string classes = fs::relative(ADDON_JAVA_CLASSES, dir.Path()).string();
    for (int run = 0; run < 20; ++run) {
        int exitCode = -1;
        const std::string output =
            RunAppIn(dir.Path(),
                     "--headless --locale en --assets " + assets + " --java-classpath " + classes +
                         " --data-dir data" + std::to_string(run) + " --script quit.txt",
                     exitCode);
        ASSERT_EQ(exitCode, 0) << "run " << run << "\n" << output;
        ASSERT_NE(output.find("addon-installer exited cleanly"), std::string::npos) << output;
        ASSERT_EQ(output.find("[error]"), std::string::npos) << "run " << run << "\n" << output;
    }
    EXPECT_TRUE(dir.CrashReports().empty()) << dir.CrashReports().front();
}

TEST(JniAppRun, AClasspathThatDoesNotExistIsRefused) {
    WorkDir dir("classpath");
    int exitCode = -1;
    const std::string output =
        RunApp("--headless --frames 2 --data-dir " + (dir.Path() / "data").string() +
                   " --java-classpath " + (dir.Path() / "no-such-classes").string(),
               exitCode);
    EXPECT_NE(exitCode, 0) << output;
    EXPECT_NE(output.find("--java-classpath"), std::string::npos) << output;
    EXPECT_NE(output.find("no-such-classes"), std::string::npos) << output;
    EXPECT_EQ(output.find("addon-installer starting"), std::string::npos) << output;
}

}  // namespace
