// A save of the site catalogue killed at random moments leaves the old catalogue or the new
// one, never a mix. The child is this same binary running one disabled test that saves two
// catalogues in turn until it is killed with SIGKILL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/site_catalogue_updater.h"
#include "platform/files/desktop_file_system.h"
#include "support/temp_dir.h"

extern char** environ;

namespace app::testing {
namespace {

constexpr const char* kSiteCrashDataVar = "ADDON_SITE_CRASH_DATA";

// Two catalogues of a few MiB, so a write takes long enough to be cut.
std::string Catalogue(char fill) {
    std::string text = R"({"Site": {"Url": "https://a.org/"}, "Addons": [], "Pad": ")";
    text.append(4u << 20, fill).append("\"}");
    return text;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SiteCatalogueCrashChild, DISABLED_SavesUntilKilled) {
    const char* data = std::getenv(kSiteCrashDataVar);
    if (!data) GTEST_SKIP() << "run by SiteCatalogueCrash only";
    platform::DesktopFileSystem files;
    const std::string path = std::string(data) + "/catalogue.json";
    const std::string a = Catalogue('a'), b = Catalogue('b');
    [[maybe_unused]] auto n = ::write(3, "saving\n", 7);
    for (int i = 0;; ++i) ReplaceFileAtomically(files, path, i % 2 ? a : b);
}

TEST(SiteCatalogueCrash, AKilledSaveLeavesTheOldOrTheNewCatalogue) {
    testing_support::TempDir root("site-crash");
    const std::string path = root / "catalogue.json";
    const std::string a = Catalogue('a'), b = Catalogue('b');
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> moment(0, 60);
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.emplace_back(kSiteCrashDataVar).append("=").append(root.Path());
        std::vector<char*> envp;
        for (auto& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string exe = "/proc/self/exe";
        std::string filter = "--gtest_filter=SiteCatalogueCrashChild.DISABLED_SavesUntilKilled";
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // Killed only once it saves: a readiness wait, whatever the machine's pace.
        pollfd p{fds[0], POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 60000), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fds[0]);
        const std::string saved = ReadBytes(path);
        // Before its first rename there is nothing yet; after it, one whole catalogue.
        if (!saved.empty() || std::filesystem::exists(path)) {
            EXPECT_TRUE(saved == a || saved == b) << saved.size() << " bytes";
        }
    }
}

}  // namespace
}  // namespace app::testing
