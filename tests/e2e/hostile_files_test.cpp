// The real binary with files that are not what they seem: FIFOs, devices, folders and numbers
// that do not fit. Every run has a time limit, so a hang fails its test, not the suite.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/app_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AppRunResult;

// Far above a healthy run's few seconds, even on two loaded cores under a sanitizer.
constexpr int kLimitSeconds = 120;

using testing_support::ReadAll;

// Gives each test a root folder of its own with an empty data folder inside. Tests put the odd
// file either there or in a stand-alone assets tree from `AssetsWith`, then start the app with
// `Run` or only have its assets examined with `Check`.
class HostileFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // folders; `remove_all` clears what an earlier process with the same id may have left.
        root = fs::temp_directory_path() /
               ("addon-hostile-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(dataDir());
    }
    // `remove_all` deletes symbolic links without following them, so the shipped assets linked by
    // `AssetsWith` are left alone.
    void TearDown() override { fs::remove_all(root); }

    fs::path dataDir() const { return root / "data"; }
    fs::path Log() const { return dataDir() / "addon-installer.log"; }

    // The shipped assets with their own copy of the folder that holds `file` (its first
    // part, e.g. ads/), where `file` is made by `make`.
    std::string AssetsWith(const std::string& file,
                           const std::function<void(const fs::path&)>& make) {
        const fs::path assets = root / "assets";
        // For "ads/behaviour.json" this is "ads", for "templates/pages/start_menu.json" it is
        // "templates".
        const fs::path own = *fs::path(file).begin();
        fs::create_directories(assets);
        for (const auto& entry : fs::directory_iterator(ADDON_SOURCE_ASSETS)) {
            // The other entries are only linked, which is quick. The folder that changes must be a
            // real copy, as removing a file through a link would remove the shipped one. Creating
            // a link that already exists throws, so `root / "assets"` must be gone before a second
            // call.
            if (entry.path().filename() != own)
                fs::create_symlink(entry.path(), assets / entry.path().filename());
        }
        fs::copy(fs::path(ADDON_SOURCE_ASSETS) / own, assets / own, fs::copy_options::recursive);
        // `mkfifo` fails on a path that exists, so the copied file has to make room before `make`
        // runs.
        fs::remove(assets / file);
        make(assets / file);
        return assets.string();
    }

    // The locale is fixed because tests compare English texts. `args` comes last, after the
    // options shared by the runs.
    AppRunResult Run(const std::string& args, const std::string& assets = ADDON_SOURCE_ASSETS) {
        return testing_support::RunAppWithAssets(
            assets, "--headless --locale en --data-dir " + dataDir().string() + " " + args,
            kLimitSeconds);
    }
    // Passes no data folder: this mode is given only the assets and, in some tests, a scenario
    // file.
    AppRunResult Check(const std::string& args, const std::string& assets = ADDON_SOURCE_ASSETS) {
        return testing_support::RunAppWithAssets(assets, "--check-assets " + args, kLimitSeconds);
    }

    fs::path root;
};

// Opening a FIFO for reading normally blocks until a writer comes, and here none does, so an app
// that simply opened it would hang until the time limit. Its signature lets it serve directly as
// the `make` of `AssetsWith`.
void MakeFifo(const fs::path& p) {
    ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << p;
}

TEST_F(HostileFiles, SettingsThatAreAFifoOrDevZeroAreKeptAsideAndTheAppRuns) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // The two fail a plain read differently: the FIFO blocks on opening, while `/dev/zero` gives
    // bytes without end. A link is enough to reach the device, so the test needs no rights to
    // create one.
    const Case cases[] = {
        {"FIFO", MakeFifo, "is a FIFO, not a regular file"},
        {"/dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a character device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case without earlier files, so that the one set aside is
        // `settings.json.corrupt-1` both times.
        fs::remove_all(dataDir());
        fs::create_directories(dataDir());
        c.make(dataDir() / "settings.json");
        const auto r = Run("--ads off --frames 10");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const std::string log = ReadAll(Log());
        EXPECT_NE(log.find((dataDir() / "settings.json").string()), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        // `symlink_status` looks at the entry itself. In the second case that is the link, which
        // must have been moved, not the device it points to.
        EXPECT_TRUE(fs::exists(fs::symlink_status(dataDir() / "settings.json.corrupt-1")));
        EXPECT_NE(log.find("addon-installer exited cleanly"), std::string::npos) << log;
    }
}

TEST_F(HostileFiles, AConsentFileThatIsAFifoAsksAgainAndTheAppQuits) {
    MakeFifo(dataDir() / "ad_consent.json");
    const fs::path script = root / "consent.txt";
    // Waiting for the form shows that an unreadable answer counts as no answer; the script then
    // quits, so a clean exit can be checked as well.
    std::ofstream(script) << "waitfor 30 ConsentScreen/ConsentForm visible\nquit\n";
    const auto r = Run("--consent-region eea --seconds 60 --script " + script.string() +
                       " --screenshot-dir " + (root / "shots").string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string log = ReadAll(Log());
    EXPECT_NE(log.find((dataDir() / "ad_consent.json").string()), std::string::npos) << log;
    EXPECT_NE(log.find("is a FIFO"), std::string::npos) << log;
    EXPECT_NE(log.find("addon-installer exited cleanly"), std::string::npos) << log;
}

// The check and the start refuse the same files, naming the same file and field.
void ExpectRefusedByCheckAndStart(const AppRunResult& check, const AppRunResult& start,
                                  const std::string& expected) {
    // The exit codes differ by mode: 1 when the asset check finds a problem, 2 when a start is
    // refused.
    EXPECT_EQ(check.exitCode, 1) << check.output;
    EXPECT_NE(check.output.find(expected), std::string::npos) << check.output;
    EXPECT_EQ(check.output.find("assets ok"), std::string::npos) << check.output;
    EXPECT_EQ(start.exitCode, 2) << start.output;
    EXPECT_NE(start.output.find(expected), std::string::npos) << start.output;
}

TEST_F(HostileFiles, AdDataThatIsAFifoIsRefusedNamingTheFile) {
    for (const char* file :
         {"ads/behaviour.json", "ads/inventory.json", "ads/native_inventory.json"}) {
        SCOPED_TRACE(file);
        // `AssetsWith` cannot link into a tree that is already there, so each round needs a new
        // one.
        fs::remove_all(root / "assets");
        const std::string assets = AssetsWith(file, MakeFifo);
        // The form is file, place in the JSON, problem. The place is "/" because the file as a
        // whole is refused, before there is a field to name.
        const std::string expected = std::string(file) + ": /: is a FIFO, not a regular file";
        ExpectRefusedByCheckAndStart(Check("", assets), Run("--frames 10", assets), expected);
    }
}

TEST_F(HostileFiles, AScenarioThatIsAFifoIsRefusedNamingTheFile) {
    const fs::path scenario = root / "scenario.json";
    MakeFifo(scenario);
    // Both runs are arguments of one call, and C++ does not fix which is evaluated first, so the
    // FIFO has to be in place for both beforehand.
    ExpectRefusedByCheckAndStart(Check("--ad-scenario " + scenario.string()),
                                 Run("--frames 10 --ad-scenario " + scenario.string()),
                                 scenario.string() + ": /: is a FIFO, not a regular file");
}

TEST_F(HostileFiles, NumbersThatDoNotFitAreRefusedNamingFileAndField) {
    const fs::path scenario = root / "scenario.json";
    // The largest double is about 1.8e308, so both numbers are valid JSON text that no double can
    // hold.
    for (const char* number : {"1e400", "-1e400"}) {
        SCOPED_TRACE(number);
        // Built as text because a parsed JSON value could not hold the number. For "1e400" the
        // file reads {"primary": {"default": {"latencyMs": 1e400}}}, hence the path
        // /primary/default/latencyMs in the message.
        std::ofstream(scenario) << R"({"primary": {"default": {"latencyMs": )" << number << "}}}";
        ExpectRefusedByCheckAndStart(Check("--ad-scenario " + scenario.string()),
                                     Run("--frames 10 --ad-scenario " + scenario.string()),
                                     scenario.string() +
                                         ": /primary/default/latencyMs: number overflow parsing '" +
                                         number + "'");
    }
    const std::string assets = AssetsWith("ads/behaviour.json", [](const fs::path& p) {
        std::ofstream(p) << R"({"consent": {"latencyMs": )" << std::string(400, '7') << "}}";
    });
    // The number has 400 digits; the expected text stops after the first three, so it matches
    // however much of the number the message quotes beyond them.
    ExpectRefusedByCheckAndStart(
        Check("", assets), Run("--frames 10", assets),
        "ads/behaviour.json: /consent/latencyMs: number overflow parsing '777");
}

TEST_F(HostileFiles, ABrokenStartMenuShowsTheErrorScreenWhoseButtonQuits) {
    const std::string assets = AssetsWith("templates/pages/start_menu.json", [](const fs::path& p) {
        std::string text =
            ReadAll(fs::path(ADDON_SOURCE_ASSETS) / "templates/pages/start_menu.json");
        const std::string size = "\"fontSize\": 80";
        // Stops the edit if the shipped template no longer has this exact text, since `replace`
        // needs a position that was found.
        ASSERT_NE(text.find(size), std::string::npos);
        // Only the first match changes, from the number 80 to the text "large". The file stays
        // valid JSON, so the error concerns the field's type and can name its path, which the
        // script expects word for word.
        text.replace(text.find(size), size.size(), "\"fontSize\": \"large\"");
        std::ofstream(p) << text;
    });
    const fs::path shots = root / "shots";
    const fs::path script = root / "script.txt";
    // The tap quits: had it not, the screenshot after it would be taken.
    std::ofstream(script) << "waitfor 60 Canvas/Pages/PageError visible\n"
                             "expect Canvas/Pages/PageError/Safe/Title text=This page cannot be "
                             "shown\n"
                             "expect Canvas/Pages/PageError/Safe/Problem "
                             "text=templates/pages/start_menu.json: "
                             "/children/0/children/0/components/0/fontSize: expected a whole "
                             "number, got the text \"large\"\n"
                             "expect Canvas/Pages/PageError/Safe/WayOut/Quit text=Exit\n"
                             "expect Canvas/Pages/PageError/Safe/WayOut/Close hidden\n"
                             "screenshot page-error\n"
                             "tap Canvas/Pages/PageError/Safe/WayOut\n"
                             "wait 5\n"
                             "screenshot still-running\n";
    const auto r = Run("--ads off --seconds 110 --script " + script.string() +
                           " --screenshot-dir " + shots.string(),
                       assets);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("script failed"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(shots / "page-error.png")) << r.output;
    EXPECT_FALSE(fs::exists(shots / "still-running.png")) << "the way out quits the app";
    // The file is named in the log too, not only on the error screen.
    EXPECT_NE(ReadAll(Log()).find("templates/pages/start_menu.json"), std::string::npos);
}

}  // namespace
