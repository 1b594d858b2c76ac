// An install killed at random moments never leaves a partial target, and the next start's
// clean-up leaves no temporary file. An update killed at random moments leaves the old copy or
// the new one, and the installed files' index then tells which. The child is this same binary
// running one disabled test; the parent kills it with SIGKILL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "catalogue/addon_data.h"
#include "catalogue/installed_addon_index.h"
#include "disk_test_support.h"
#include "engine/dispatcher.h"
#include "engine/engine.h"
#include "loading/file_loader.h"
#include "loading/stale_temp_files.h"
#include "platform/files/desktop_file_system.h"
#include "platform/files/desktop_paths.h"
#include "platform/web/desktop_web_request.h"
#include "platform/web/web_request.h"
#include "support/fakes/fake_analytics.h"
#include "support/nginx_fixture.h"
#include "support/sha256_of.h"

// POSIX leaves the declaration of this variable to the program; Child copies the list so that the
// spawned process inherits it along with the two extra variables.
extern char** environ;

namespace app::testing {
namespace {

using testing_support::Sha256Of;

constexpr const char* kBigKey = "addons/big.bin";
// 64 MiB, or 67,108,864 bytes: the larger the file, the longer the window in which a kill can land
// inside the install.
constexpr std::size_t kFileBytes = 64u << 20;
constexpr int kKills = 50;

constexpr const char* kAssetsVar = "ADDON_CRASH_ASSETS";
constexpr const char* kDataVar = "ADDON_CRASH_DATA";
// Set for a site download: the file's URL and SHA-256 (its size is kFileBytes).
constexpr const char* kUrlVar = "ADDON_CRASH_URL";
constexpr const char* kShaVar = "ADDON_CRASH_SHA256";
// Set for an update: the packaged file is checked against kShaVar and recorded in the index.
constexpr const char* kUpdateVar = "ADDON_CRASH_UPDATE";
// Descriptors 0 to 2 are the standard streams, so the reports get the next number. Test output on
// 1 and 2 goes to the log file and cannot mix with the lines the parent parses.
constexpr int kReportFd = 3;

// Writes straight to the descriptor with no buffer in between, so a reported line is already in
// the pipe if SIGKILL comes right after. The newline is what Child::ReadLine splits on.
void Report(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] auto n = ::write(kReportFd, text.data(), text.size());
}

// The child: the app's start-up clean-up, then one install with the desktop services.
TEST(InstallCrashChild, DISABLED_InstallsUntilKilled) {
    const char* assets = std::getenv(kAssetsVar);
    const char* data = std::getenv(kDataVar);
    if (!assets || !data) GTEST_SKIP() << "run by InstallCrash only";

    DeleteStaleTempFiles(data, {"addons"});
    Report("clean " + std::to_string(TempFilesUnder(data).size()));

    engine::MonotonicClock clock;
    engine::Engine eng(clock);
    platform::DesktopPaths paths(assets, data);
    platform::DesktopFileSystem fs;
    platform::DesktopWebRequestFactory requests(assets);
    fakes::FakeAnalytics analytics;
    FileSource source;
    if (const char* url = std::getenv(kUrlVar)) {
        // As the site loader: checked, and continued after a cut.
        source.location = url;
        source.expected = ExpectedFile{std::getenv(kShaVar), kFileBytes};
        source.resumable = true;
    }
    // As the installer page updates: the entry's checksum, the index told of the new file.
    std::optional<InstalledAddonIndex> index;
    AddonData addon;
    if (std::getenv(kUpdateVar)) {
        addon.FileKey = kBigKey;
        addon.Sha256 = std::getenv(kShaVar);
        addon.Size = static_cast<std::int64_t>(kFileBytes);
        source.expected = ExpectedFile{addon.Sha256, kFileBytes};
        index.emplace(fs, paths, &eng.Dispatcher());
        index->StateOf(addon);
    }
    FileLoader loader(kBigKey, {&paths, &fs, &requests, &analytics}, std::move(source));
    loader.SetIsOverwriteFile(true);

    Report("loading");
    auto task = loader.Load({});
    while (!task.IsDone()) {
        eng.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const LoadResult result = task.Result();
    if (index && result == LoadResult::Success) index->Remember(addon);
    Report(std::string("result ") + LoadResultName(result));
    EXPECT_EQ(result, LoadResult::Success);
    index.reset();
    eng.Shutdown();
}

class Child {
  public:
    Child(const std::string& assets, const std::string& data, const std::string& logPath,
          const std::vector<std::string>& extraEnv = {}) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        _read = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);

        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(kAssetsVar).append("=").append(assets));
        env.push_back(std::string(kDataVar).append("=").append(data));
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (auto& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);

        std::string exe = "/proc/self/exe";
        std::string filter = "--gtest_filter=InstallCrashChild.DISABLED_InstallsUntilKilled";
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
        const int rc = ::posix_spawn(&_pid, exe.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) throw std::runtime_error("posix_spawn failed");
    }
    ~Child() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            Wait();
        }
        ::close(_read);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line the child reports, or "" at the end or after `timeout`.
    std::string ReadLine(std::chrono::milliseconds timeout) {
        // Fixed once, so several short reads share one timeout. A read may also bring two lines:
        // "clean 0\nloading\n" returns "clean 0" now and "loading" on the next call, without
        // polling.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            if (auto nl = _buffer.find('\n'); nl != std::string::npos) {
                std::string line = _buffer.substr(0, nl);
                _buffer.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // Less than one millisecond left counts as zero. The check also keeps a negative value
            // from poll, which would take it as an endless wait.
            if (left.count() <= 0) return "";
            pollfd p{_read, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
            char chunk[256];
            const auto n = ::read(_read, chunk, sizeof chunk);
            // Zero is the end of the stream: every write end is closed. An unfinished line in the
            // buffer is not returned.
            if (n <= 0) return "";
            _buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Sends the signal without reaping, so Wait has to follow. Call it before Wait, which sets
    // _pid to -1, a value kill does not take as a single process.
    void Kill() { ::kill(_pid, SIGKILL); }
    // The wait status.
    int Wait() {
        int status = 0;
        ::waitpid(_pid, &status, 0);
        // The process id may be reused once reaped, so the destructor must no longer signal it.
        _pid = -1;
        return status;
    }

  private:
    pid_t _pid = -1;
    int _read = -1;
    std::string _buffer;
};

// The child's first two reports: its start-up clean-up found nothing, and the load has begun.
void ExpectStarted(Child& child, const std::function<std::string()>& childLog) {
    ASSERT_EQ(child.ReadLine(std::chrono::seconds(20)), "clean 0") << childLog();
    ASSERT_EQ(child.ReadLine(std::chrono::seconds(20)), "loading") << childLog();
}

TEST(InstallCrash, KilledInstallLeavesNoPartialTarget) {
    TempDir root;
    const std::string assets = root / "assets";
    const std::string data = root / "data";
    const std::string log = root / "child.log";
    const std::string source = assets + "/" + kBigKey;
    const std::string target = data + "/" + kBigKey;
    const std::string bytes = RandomBytes(kFileBytes, 11);
    const std::string oldBytes = RandomBytes(4096, 12);
    WriteBytes(source, bytes);
    std::filesystem::create_directories(data);
    auto childLog = [&] { return "child output:\n" + ReadBytes(log); };

    // One undisturbed run tells how long an install takes here.
    double installSeconds = 0;
    {
        Child child(assets, data, log);
        ASSERT_NO_FATAL_FAILURE(ExpectStarted(child, childLog));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(child.ReadLine(std::chrono::seconds(30)), "result Success") << childLog();
        installSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int status = child.Wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << childLog();
        ASSERT_TRUE(ReadBytes(target) == bytes);
    }

    std::mt19937 rng(std::random_device{}());
    std::uniform_real_distribution<double> moment(0.0, installSeconds * 1.1);
    int killedMidInstall = 0;
    int leftTemp = 0;
    for (int i = 0; i < kKills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        // Every other run overwrites an older copy the user had: it must survive the kill
        // unless the new one has replaced it whole.
        const bool hadOldCopy = i % 2 == 0;
        if (hadOldCopy) {
            WriteBytes(target, oldBytes);
        } else {
            std::filesystem::remove(target);
        }
        Child child(assets, data, log);
        // The start-up clean-up has removed what the previous kill left.
        ASSERT_NO_FATAL_FAILURE(ExpectStarted(child, childLog));
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(rng)));
        child.Kill();
        const int status = child.Wait();
        if (WIFSIGNALED(status)) ++killedMidInstall;

        if (std::filesystem::exists(target)) {
            const std::string now = ReadBytes(target);
            ASSERT_TRUE(now == bytes || (hadOldCopy && now == oldBytes))
                << "a partial or wrong target after the kill";
        } else {
            ASSERT_FALSE(hadOldCopy) << "the old copy was lost";
        }
        if (!TempFilesUnder(data).empty()) ++leftTemp;
    }

    DeleteStaleTempFiles(data, {"addons"});
    EXPECT_TRUE(TempFilesUnder(data).empty());
    // How many kills land inside the copy depends on the machine's load; the checks above hold
    // for each of them, and at least one must have been a real mid-install kill.
    EXPECT_GE(killedMidInstall, 1) << "no kill landed inside the install";
    std::printf("install %.3f s; %d of %d kills inside the install, %d left a .temp\n",
                installSeconds, killedMidInstall, kKills, leftTemp);
}

// The same over a site download that continues after each kill: the target is absent, the
// old copy or the whole new file, never a part, and a part a kill left is asked for with a
// range on the next try.
TEST(InstallCrash, KilledSiteDownloadResumesAndNeverLeavesAPartialTarget) {
    if (!testing_support::NginxFixture::Installed()) {
        GTEST_SKIP() << "nginx is not installed (scripts/install-deps installs it)";
    }
    TempDir root;
    const std::string site = root / "site";
    const std::string data = root / "data";
    const std::string log = root / "child.log";
    const std::string target = data + "/" + kBigKey;
    const std::string bytes = RandomBytes(kFileBytes, 21);
    const std::string oldBytes = RandomBytes(4096, 22);
    WriteBytes(site + "/" + kBigKey, bytes);
    std::filesystem::create_directories(data);
    testing_support::NginxFixture nginx(site);
    ASSERT_TRUE(nginx.Start()) << nginx.Problem();
    const std::vector<std::string> env = {std::string(kUrlVar) + "=" + nginx.BaseUrl() + kBigKey,
                                          std::string(kShaVar) + "=" + Sha256Of(bytes)};
    auto childLog = [&] { return "child output:\n" + ReadBytes(log); };
    auto ranges = [&] {
        int n = 0;
        const std::string text = ReadBytes(nginx.AccessLog().string());
        for (std::size_t at = 0; (at = text.find("range=bytes=", at)) != std::string::npos; ++at) {
            ++n;
        }
        return n;
    };

    double installSeconds = 0;
    {
        Child child(root / "assets", data, log, env);
        ASSERT_NO_FATAL_FAILURE(ExpectStarted(child, childLog));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(child.ReadLine(std::chrono::seconds(30)), "result Success") << childLog();
        installSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(child.Wait(), 0) << childLog();
        ASSERT_TRUE(ReadBytes(target) == bytes);
    }

    std::mt19937 rng(std::random_device{}());
    std::uniform_real_distribution<double> moment(0.0, installSeconds * 1.1);
    int killedMidInstall = 0;
    int partsLeft = 0;
    bool partBefore = false;
    for (int i = 0; i < kKills / 2; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        const bool hadOldCopy = i % 2 == 0;
        if (hadOldCopy) {
            WriteBytes(target, oldBytes);
        } else {
            std::filesystem::remove(target);
        }
        Child child(root / "assets", data, log, env);
        ASSERT_NO_FATAL_FAILURE(ExpectStarted(child, childLog));
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(rng)));
        child.Kill();
        if (WIFSIGNALED(child.Wait())) ++killedMidInstall;

        if (std::filesystem::exists(target)) {
            const std::string now = ReadBytes(target);
            ASSERT_TRUE(now == bytes || (hadOldCopy && now == oldBytes))
                << "a partial or wrong target after the kill";
        } else {
            ASSERT_FALSE(hadOldCopy) << "the old copy was lost";
        }
        // Only a part that holds bytes and has its ETag is continued with a range; a kill
        // between the answer's headers and its first byte leaves an empty one.
        bool partNow = false;
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(data, ec)) {
            if (e.path().extension() != ".part") continue;
            std::error_code sizeError;
            partNow |= std::filesystem::file_size(e.path(), sizeError) > 0 && !sizeError &&
                       std::filesystem::exists(platform::ResumeTagPath(e.path().string()));
        }
        partsLeft += partNow;
        partBefore = partNow;
    }

    // A last, undisturbed try completes whatever the kills left, continuing a part.
    std::filesystem::remove(target);
    const int rangesBefore = ranges();
    {
        Child child(root / "assets", data, log, env);
        ASSERT_NO_FATAL_FAILURE(ExpectStarted(child, childLog));
        ASSERT_EQ(child.ReadLine(std::chrono::seconds(30)), "result Success") << childLog();
        ASSERT_EQ(child.Wait(), 0) << childLog();
    }
    EXPECT_TRUE(ReadBytes(target) == bytes);
    EXPECT_GE(killedMidInstall, 1) << "no kill landed inside the download";
    if (partBefore) {
        EXPECT_EQ(ranges(), rangesBefore + 1) << "the last kill's part was not continued";
    }
    std::printf("download %.3f s; %d of %d kills inside it, %d left a part, %d range requests\n",
                installSeconds, killedMidInstall, kKills / 2, partsLeft, ranges());
}

// An update killed at random moments: the installed file is the old copy or the new one, never
// absent or a part, and an index opened afterwards says "update available" for the old one and
// "up to date" for the new one, whatever the kill left of its record.
TEST(InstallCrash, KilledUpdateLeavesTheOldOrTheNewCopyAndTheIndexTellsWhich) {
    TempDir root;
    const std::string assets = root / "assets";
    const std::string data = root / "data";
    const std::string log = root / "child.log";
    const std::string target = data + "/" + kBigKey;
    const std::string bytes = RandomBytes(kFileBytes, 31);
    const std::string oldBytes = RandomBytes(4096, 32);
    WriteBytes(assets + "/" + kBigKey, bytes);
    std::filesystem::create_directories(data);
    const std::string sha = Sha256Of(bytes);
    const std::vector<std::string> env = {std::string(kUpdateVar) + "=1",
                                          std::string(kShaVar) + "=" + sha};
    AddonData addon;
    addon.FileKey = kBigKey;
    addon.Sha256 = sha;
    addon.Size = static_cast<std::int64_t>(kFileBytes);
    platform::DesktopPaths paths(assets, data);
    platform::DesktopFileSystem fs;
    auto childLog = [&] { return "child output:\n" + ReadBytes(log); };
    // What a new start's index says once it has looked at the file.
    auto stateAfter = [&] {
        engine::MainThreadDispatcher dispatcher;
        InstalledAddonIndex index(fs, paths, &dispatcher);
        index.StateOf(addon);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (index.Checking() && std::chrono::steady_clock::now() < deadline) {
            dispatcher.RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return index.StateOf(addon);
    };

    double installSeconds = 0;
    {
        WriteBytes(target, oldBytes);
        Child child(assets, data, log, env);
        ASSERT_NO_FATAL_FAILURE(ExpectStarted(child, childLog));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(child.ReadLine(std::chrono::seconds(30)), "result Success") << childLog();
        installSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(child.Wait(), 0) << childLog();
        ASSERT_TRUE(ReadBytes(target) == bytes);
        EXPECT_EQ(stateAfter(), AddonVersionState::UpToDate);
    }

    std::mt19937 rng(std::random_device{}());
    std::uniform_real_distribution<double> moment(0.0, installSeconds * 1.1);
    int killedMidUpdate = 0;
    int oldKept = 0;
    for (int i = 0; i < kKills / 2; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        WriteBytes(target, oldBytes);
        Child child(assets, data, log, env);
        ASSERT_NO_FATAL_FAILURE(ExpectStarted(child, childLog));
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(rng)));
        child.Kill();
        if (WIFSIGNALED(child.Wait())) ++killedMidUpdate;

        ASSERT_TRUE(std::filesystem::exists(target)) << "the old copy was lost";
        const std::string now = ReadBytes(target);
        ASSERT_TRUE(now == bytes || now == oldBytes) << "a partial or wrong target after the kill";
        oldKept += now == oldBytes;
        EXPECT_EQ(stateAfter(),
                  now == bytes ? AddonVersionState::UpToDate : AddonVersionState::UpdateAvailable);
    }
    EXPECT_GE(killedMidUpdate, 1) << "no kill landed inside the update";
    std::printf("update %.3f s; %d of %d kills inside it, %d kept the old copy\n", installSeconds,
                killedMidUpdate, kKills / 2, oldKept);
}

}  // namespace
}  // namespace app::testing
