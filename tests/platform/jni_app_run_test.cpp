// The shipped app with its Java side: the install road ends in the host game's view intent.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "jni_sanitizer_options.h"

namespace {

namespace fs = std::filesystem;

// Runs the app through the shell and returns stdout and stderr as one text. If the pipe can't be
// opened, exitCode is left untouched, so the caller must preset it to a failing value.
std::string RunApp(const std::string& args, int& exitCode) {
    // The sanitizers' options for a process with a Java VM (no effect on a plain build).
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") +
                            "ASAN_OPTIONS=" + kJvmAsanOptions + " LSAN_OPTIONS=" + kJvmLsanOptions +
                            " TSAN_OPTIONS=" + kJvmTsanOptions + " " + ADDON_APP_BINARY +
                            " --assets " + ADDON_SOURCE_ASSETS + " " + args + " 2>&1";
    std::string output;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return output;
    // A line longer than the buffer arrives in pieces, which the appending joins again. Reading to
    // the end comes before pclose, so the app never blocks on a full pipe.
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    // A shell ended by a signal has no exit status and counts as -1, which is never taken for
    // success.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

TEST(JniAppRun, TheInstallRoadOpensTheAddonThroughJava) {
    // The process id keeps test runs that go on at the same time out of each other's data.
    // Clearing the directory first removes what an earlier run with the same id left behind.
    const fs::path dataDir =
        fs::temp_directory_path() / ("addon-jni-run-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    int exitCode = -1;
    const std::string output = RunApp(
        "--headless --ads off --locale en --seconds 90 --java-classpath " +
            std::string(ADDON_JAVA_CLASSES) + " --data-dir " + dataDir.string() + " --script " +
            ADDON_SOURCE_DIR + "/tests/e2e/scripts/install_road.txt --screenshot-dir " +
            (dataDir / "shots").string(),
        exitCode);
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_NE(output.find("stand-in device: started Intent { act=android.intent.action.VIEW "
                          "dat=content://com.addoninstaller.addons/addons/winter_village.zip "
                          "typ=application/zip flg=0x1 }"),
              std::string::npos)
        << output;
    // An exit code of 0 does not rule out a logged error, so the output is searched as well.
    EXPECT_EQ(output.find("[error]"), std::string::npos) << output;
    EXPECT_EQ(output.find("[exception]"), std::string::npos) << output;
    fs::remove_all(dataDir);
}

}  // namespace
