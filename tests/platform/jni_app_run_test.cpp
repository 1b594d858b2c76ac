// The shipped app with its Java side: the install road ends in the host game's view intent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "jni_sanitizer_options.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

testing_support::CommandResult RunApp(const std::string& args) {
    // The sanitizers' options for a process with a Java VM (no effect on a plain build).
    return testing_support::RunCommand(std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") +
                                       "ASAN_OPTIONS=" + kJvmAsanOptions +
                                       " LSAN_OPTIONS=" + kJvmLsanOptions +
                                       " TSAN_OPTIONS=" + kJvmTsanOptions + " " + ADDON_APP_BINARY +
                                       " --assets " + ADDON_SOURCE_ASSETS + " " + args);
}

TEST(JniAppRun, TheInstallRoadOpensTheAddonThroughJava) {
    testing_support::TempDir temp("jni-run");
    const fs::path dataDir = temp.Root() / "data";
    const auto [exitCode, output] = RunApp(
        "--headless --ads off --locale en --seconds 90 --frame-step 0.0166667 --java-classpath " +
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
}

}  // namespace
