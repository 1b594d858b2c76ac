#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/start_failure_notice.h"
#include "platform/files/data_directory_lock.h"
#include "support/temp_dir.h"

// A start that fails says why on the error stream, and in a window only where a person may be
// looking at a screen.
namespace {

using platform::StartFailureNotice;

// Sets SDL_VIDEODRIVER for the test's scope (unset for nullopt), then puts it back.
class VideoDriver {
  public:
    explicit VideoDriver(std::optional<std::string> value) {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) saved_ = old;
        value ? setenv("SDL_VIDEODRIVER", value->c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
    }
    ~VideoDriver() {
        saved_ ? setenv("SDL_VIDEODRIVER", saved_->c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
    }

  private:
    std::optional<std::string> saved_;
};

struct DisplayCase {
    const char* name;
    bool headlessFlag;
    std::optional<std::string> driver;
    bool window;
};

class StartFailureDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(StartFailureDisplay, TheLineAlwaysAndTheWindowOnlyWithADisplay) {
    const DisplayCase& c = GetParam();
    VideoDriver driver(c.driver);
    std::vector<std::string> shown;
    const StartFailureNotice notice(c.headlessFlag,
                                    [&](const std::string& title, const std::string& text) {
                                        shown.push_back(title + " | " + text);
                                        return true;
                                    });
    std::ostringstream err;
    notice.Report("The data directory '/d' is in use", err);
    EXPECT_EQ(err.str(), "addon-installer: The data directory '/d' is in use\n");
    if (c.window) {
        std::string expected = StartFailureNotice::kTitle;
        expected += " | The data directory '/d' is in use";
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], expected);
    } else {
        EXPECT_TRUE(shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, StartFailureDisplay,
    ::testing::Values(DisplayCase{"Desktop", false, std::nullopt, true},
                      DisplayCase{"NamedDriver", false, std::string("x11"), true},
                      DisplayCase{"HeadlessFlag", true, std::nullopt, false},
                      DisplayCase{"DummyDriver", false, std::string("dummy"), false},
                      DisplayCase{"OffscreenDriver", false, std::string("offscreen"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// What the app does when the data folder is held by another run: the lock's reason reaches
// the window, and a window that cannot be shown changes nothing.
TEST(StartFailureNotice, ADataFolderInUseReachesTheWindow) {
    VideoDriver driver(std::nullopt);
    testing_support::TempDir dir{"start-failure"};
    platform::DataDirectoryLock first(dir.Path());
    std::vector<std::string> shown;
    const StartFailureNotice notice(false, [&](const std::string&, const std::string& text) {
        shown.push_back(text);
        return false;
    });
    std::ostringstream err;
    try {
        platform::DataDirectoryLock second(dir.Path());
        FAIL() << "a second lock was granted";
    } catch (const std::exception& e) {
        notice.Report(e.what(), err);
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("is in use by another instance"), std::string::npos) << shown[0];
    EXPECT_NE(err.str().find("is in use by another instance"), std::string::npos);
}

}  // namespace
