// Runs the shipped app as a user would: its own process, the shipped assets, a fresh data dir.
#include <gtest/gtest.h>

#include <unistd.h>
#include "support/app_process.h"
#include "support/kept_output.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using RunResult = testing_support::AppRunResult;

// Scripted walks step time by a frame of 1/60 s however long the frame took, so a slow
// machine (a sanitizer build on two busy cores) sees the same pages at the same commands.
const std::string kFrameStep = "--frame-step 0.0166667";

// Takes the arguments first, so that most tests can leave the assets folder at the shipped one.
RunResult RunApp(const std::string& args, const std::string& assets = ADDON_SOURCE_ASSETS) {
    return testing_support::RunAppWithAssets(assets, args);
}

// Each test's data folder and whatever it writes beside it (scripts, screenshots, assets) lie
// in a temporary folder of the test's own, removed at the end.
class AppRun : public ::testing::Test {
  protected:
    testing_support::TempDir temp{"e2e"};
    const fs::path dataDir = temp.Root() / "data";
};

TEST_F(AppRun, ShippedAssetsPassTheCheck) {
    auto r = RunApp("--check-assets");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(AppRun, BrokenAssetsFailTheCheckNamingFileAndField) {
    fs::create_directories(dataDir / "assets/templates");
    std::ofstream(dataDir / "assets/templates/page.json")
        << R"({"name": "Page", "components": [{"type": "Image", "colour": "#fff"}]})";
    const auto r =
        testing_support::RunCommand(std::string(ADDON_APP_BINARY) + " --check-assets --assets " +
                                    (dataDir / "assets").string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("templates/page.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("/components/0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("colour"), std::string::npos) << r.output;
}

TEST_F(AppRun, HeadlessRunStartsAndExitsCleanly) {
    auto r = RunApp("--headless --frames 30 --data-dir " + dataDir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("addon-installer starting"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("target frame rate 60"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("addon-installer exited cleanly"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(dataDir / "addon-installer.log"));
}

TEST_F(AppRun, FailingScriptExpectationEndsWithNonZeroExit) {
    // The script lies beside the data directory, not in it, so that the app still starts without
    // one.
    const fs::path script = dataDir.string() + ".script";
    // The expectation names an object that does not exist. The run has to turn that into exit code
    // 1 as well as a message, since the other script tests rely on the exit code.
    std::ofstream(script) << "frames 2\nexpect No/Such/Object visible\n";
    auto r = RunApp("--headless --seconds 20 --data-dir " + dataDir.string() + " --script " +
                    script.string());
    fs::remove(script);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("No/Such/Object is not visible"), std::string::npos) << r.output;
}

using testing_support::ReadAll;

// A start that fails after the ad networks are up (here: a script that cannot be read) ends
// with the reason and an error exit, the scene torn down before the networks it uses.
TEST_F(AppRun, AScriptThatCannotBeReadEndsWithTheReasonNotACrash) {
    const fs::path missing = dataDir / "no-such-script.txt";
    auto r = RunApp("--headless --seconds 20 --data-dir " + dataDir.string() + " --script " +
                    missing.string());
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("addon-installer: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("no-such-script.txt"), std::string::npos) << r.output;
}

TEST_F(AppRun, ShellRoadFromStartToExitPopUp) {
    const fs::path shots = dataDir.string() + "-shots";
    fs::remove_all(shots);
    const std::string script =
        std::string(ADDON_SOURCE_ASSETS) + "/../tests/e2e/scripts/shell_road.txt";
    auto r =
        RunApp("--headless --ads off --locale en --seconds 60 " + kFrameStep + " --data-dir " +
               dataDir.string() + " --script " + script + " --screenshot-dir " + shots.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("script failed"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("addon-installer exited cleanly"), std::string::npos) << r.output;
    const char* pages[] = {"01-start-loading",      "02-start-menu",       "03-settings",
                           "04-language-pop-up",    "05-settings-russian", "06-policy",
                           "07-start-menu-russian", "08-exit-pop-up"};
    std::vector<std::string> images;
    for (const char* page : pages) {
        const auto bytes = ReadAll(shots / (std::string(page) + ".png"));
        ASSERT_GT(bytes.size(), 2000u) << page << " is missing or blank";
        EXPECT_EQ(bytes.substr(1, 3), "PNG") << page;
        for (const auto& other : images) EXPECT_NE(bytes, other) << page << " repeats a page";
        images.push_back(bytes);
    }
    EXPECT_FALSE(fs::exists(shots / "99-still-running.png")) << "the exit button quits the app";
    fs::remove_all(shots);
}

// Runs a script from tests/e2e/scripts; its screenshots must be real, distinct pictures.
// How a script is run beyond the defaults.
struct ScriptRun {
    // Walks that are not about ads run with both networks answering no fill.
    std::string extraArgs = "--ads off";
    std::string assets = ADDON_SOURCE_ASSETS;
    std::string appendix;        // commands added after the shipped script's own
    bool failureLogged = false;  // a failed install reaches the app-wide handler's log
    // Off for a walk that times what happens in real time (the log's clock).
    bool fixedStep = true;
};

std::string ScriptPath(const std::string& name) {
    return std::string(ADDON_SOURCE_ASSETS) + "/../tests/e2e/scripts/" + name + ".txt";
}

RunResult RunScript(const fs::path& dataDir, const fs::path& shots, const std::string& name,
                    const std::vector<std::string>& expectedShots, const ScriptRun& run = {}) {
    fs::remove_all(shots);
    std::string script = ScriptPath(name);
    if (!run.appendix.empty()) {
        const std::string combined = shots.string() + ".script";
        std::ofstream(combined) << ReadAll(script) << "\n" << run.appendix << "\n";
        script = combined;
    }
    const std::string& extraArgs = run.extraArgs;
    auto r = RunApp(
        "--headless " +
            std::string(extraArgs.find("--locale") == std::string::npos ? "--locale en " : "") +
            "--seconds 120 " + (run.fixedStep ? kFrameStep + " " : "") + extraArgs +
            " --data-dir " + dataDir.string() + " --script " + script + " --screenshot-dir " +
            shots.string(),
        run.assets);
    if (!run.appendix.empty()) fs::remove(script);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("script failed"), std::string::npos) << r.output;
    if (!run.failureLogged) {
        EXPECT_EQ(r.output.find("[exception]"), std::string::npos) << r.output;
    }
    std::vector<std::string> images;
    for (const auto& shot : expectedShots) {
        const auto bytes = ReadAll(shots / (shot + ".png"));
        EXPECT_GT(bytes.size(), 2000u) << shot << " is missing or blank";
        if (bytes.size() > 4) {
            EXPECT_EQ(bytes.substr(1, 3), "PNG") << shot;
        }
        images.push_back(bytes);
    }
    for (std::size_t i = 1; i < images.size(); ++i) {
        EXPECT_NE(images[i], images[i - 1]) << expectedShots[i] << " shows the same as before";
    }
    return r;
}

// The given arguments replace the default "--ads off" instead of adding to it, so a walk through
// this overload runs with ads unless it turns them off itself.
RunResult RunScript(const fs::path& dataDir, const fs::path& shots, const std::string& name,
                    const std::vector<std::string>& expectedShots, const std::string& extraArgs) {
    ScriptRun run;
    run.extraArgs = extraArgs;
    return RunScript(dataDir, shots, name, expectedShots, run);
}

TEST_F(AppRun, InstallRoadCopiesTheFileByteForByte) {
    const fs::path shots = dataDir.string() + "-shots";
    RunScript(dataDir, shots, "install_road",
              {"01-addons", "02-chosen-pop-up", "03-info", "05-more-info", "06-continue-pop-up",
               "07-pre-install", "08-installed"});
    const auto installed = ReadAll(dataDir / "addons/winter_village.zip");
    const auto packaged = ReadAll(fs::path(ADDON_SOURCE_ASSETS) / "addons/winter_village.zip");
    // ReadAll gives an empty string for a file it cannot read. Without this, two unreadable files
    // would count as equal below.
    ASSERT_FALSE(packaged.empty());
    EXPECT_EQ(installed, packaged) << "the installed file is byte-identical to the packaged one";
    // The whole data directory is searched, so a temporary file left anywhere in it by the copy is
    // found.
    for (const auto& entry : fs::recursive_directory_iterator(dataDir)) {
        EXPECT_NE(entry.path().extension(), ".temp") << entry.path();
    }
    // A clean install reports nothing: no connection error, no error report.
    const auto analytics = ReadAll(dataDir / "analytics.jsonl");
    EXPECT_EQ(analytics.find("Connection error"), std::string::npos) << analytics;
    EXPECT_EQ(analytics.find("error"), std::string::npos) << analytics;
    fs::remove_all(shots);
}

// The package the packaging check builds holds everything the app reads: with an asset folder
// that does not exist, the check passes and the install road copies the add-on out of it.
TEST_F(AppRun, TheWholeAppRunsFromThePackageWithNoAssetFolder) {
#ifndef ADDON_JAVA_CLASSES
    GTEST_SKIP() << "the packaging check needs the compiled Java side (ADDON_JNI)";
#else
    const fs::path packageDir = temp.Root() / "package";
    const auto made = testing_support::RunCommand(
        std::string(ADDON_SOURCE_DIR) + "/scripts/android/check-apk " + packageDir.string() + " " +
        ADDON_SOURCE_DIR + " " + ADDON_JAVA_CLASSES + " " + ADDON_JAVAP);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string package = (packageDir / "app.apk").string();
    const std::string noAssets = (temp.Root() / "no-assets").string();

    const auto check = RunApp("--check-assets --assets-package " + package, noAssets);
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find("assets ok: " + package + "/assets"), std::string::npos)
        << check.output;

    const fs::path shots = dataDir.string() + "-shots";
    ScriptRun run;
    run.assets = noAssets;
    run.extraArgs = "--ads off --assets-package " + package;
    RunScript(dataDir, shots, "install_road",
              {"01-addons", "02-chosen-pop-up", "03-info", "05-more-info", "06-continue-pop-up",
               "07-pre-install", "08-installed"},
              run);
    const auto installed = ReadAll(dataDir / "addons/winter_village.zip");
    // The entry as an independent reader takes it out of the package.
    const fs::path unpacked = temp.Root() / "unpacked.zip";
    ASSERT_EQ(
        testing_support::RunCommand("unzip -p " + package + " assets/addons/winter_village.zip > " +
                                    unpacked.string())
            .exitCode,
        0);
    const auto packaged = ReadAll(unpacked);
    ASSERT_FALSE(packaged.empty());
    EXPECT_TRUE(installed == packaged)
        << "the installed file is byte-identical to the packaged one";
    const std::string log = ReadAll(dataDir / "addon-installer.log");
    EXPECT_EQ(log.find("could not be"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(noAssets));
    fs::remove_all(shots);
#endif
}

TEST_F(AppRun, OfflineInstallShowsTheErrorStateAndRetryRecovers) {
    const fs::path shots = dataDir.string() + "-shots";
    // The data directory is shared by the failed try and the retry, both within one script. The
    // file compared below is therefore what the retry left after the failure.
    RunScript(dataDir, shots, "install_offline",
              {"07-pre-install", "08-offline-error", "10-retry-installed"});
    EXPECT_EQ(ReadAll(dataDir / "addons/winter_village.zip"),
              ReadAll(fs::path(ADDON_SOURCE_ASSETS) / "addons/winter_village.zip"))
        << "the retry once online installs the add-on";
    fs::remove_all(shots);
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(AppRun, ACorruptSettingsFileIsNamedInTheLog) {
    fs::create_directories(dataDir);
    // The text breaks off inside a key, as after an interrupted write, so it cannot be parsed.
    std::ofstream(dataDir / "settings.json") << R"({"VolumeValue": 0, "Loc)";
    auto r = RunApp("--headless --frames 5 --data-dir " + dataDir.string());
    // A broken settings file does not stop the app: the run ends normally, and the log tells where
    // the old file went and why. The suffix 1 is expected because the directory is fresh and holds
    // no earlier copy.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string log = ReadText(dataDir / "addon-installer.log");
    EXPECT_NE(log.find("kept as '" + (dataDir / "settings.json.corrupt-1").string()),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("it is not valid JSON"), std::string::npos) << log;
}

TEST_F(AppRun, ASecondInstanceOnTheSameDataDirectoryExitsTouchingNothing) {
    // The first instance runs through popen so that it stays alive while the test goes on. Its
    // output goes to /dev/null because nobody reads the pipe, and a full pipe would block it. The
    // dummy SDL drivers let it run without a screen or a sound device.
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") +
                            ADDON_APP_BINARY + " --assets " + ADDON_SOURCE_ASSETS +
                            " --headless --seconds 6 --data-dir " + dataDir.string() +
                            " >/dev/null 2>&1";
    FILE* first = popen(cmd.c_str(), "r");
    ASSERT_NE(first, nullptr);
    // Wait until the first one holds the data directory and is past its start-up.
    bool running = false;
    // Polls for up to 200 times 50 ms, which is ten seconds, and stops as soon as the lock file
    // appears.
    for (int i = 0; i < 200 && !running; ++i) {
        running = fs::exists(dataDir / "addon-installer.lock");
        if (!running) ::usleep(50 * 1000);
    }
    ASSERT_TRUE(running) << "the first instance took no lock";
    ::usleep(1000 * 1000);
    // As if the first one were copying an add-on, and had a broken settings file.
    fs::create_directories(dataDir / "addons");
    // These two files are bait: a start-up that went ahead would move the torn settings aside, and
    // might clear the half-made copy. They are written only now so that the first instance's own
    // start-up does not meet them.
    std::ofstream(dataDir / "addons/abcdefgh.xyz.temp") << "copy in progress";
    std::ofstream(dataDir / "settings.json") << "{ torn";
    // Taken before the second start, so any line the second instance wrote to the shared log would
    // show as a difference.
    const auto logBefore = ReadText(dataDir / "addon-installer.log");

    auto second = RunApp("--headless --frames 5 --data-dir " + dataDir.string());
    // The refusal has to come early: it is reported on the output with a failing exit code, and
    // the checks below find the bait and the log as they were.
    EXPECT_NE(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("is in use by another instance"), std::string::npos)
        << second.output;
    EXPECT_TRUE(fs::exists(dataDir / "addons/abcdefgh.xyz.temp"));
    EXPECT_EQ(ReadText(dataDir / "settings.json"), "{ torn");
    EXPECT_FALSE(fs::exists(dataDir / "settings.json.corrupt-1"));
    EXPECT_EQ(ReadText(dataDir / "addon-installer.log"), logBefore)
        << "the second one logs nothing";

    // pclose waits for the first instance to reach its limit of six seconds. Its zero exit code
    // shows that the second start did not disturb it.
    const int status = pclose(first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(AppRun, LocaleTagsAsPeopleTypeThemSelectTheShippedTables) {
    for (const char* tag : {"RU", "ru-RU", "ru_RU"}) {
        SCOPED_TRACE(tag);
        fs::remove_all(dataDir);
        auto r = RunApp(std::string("--headless --frames 5 --locale ") + tag + " --data-dir " +
                        dataDir.string());
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.find("is not among the shipped languages"), std::string::npos)
            << r.output;
        EXPECT_NE(ReadText(dataDir / "settings.json").find(R"("SelectedLocale": "ru")"),
                  std::string::npos);
        // The start's log line names the language the app runs in, not the system's.
        std::vector<std::string> localeLines;
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);) {
            if (const auto at = line.find("[info] Locale "); at != std::string::npos) {
                localeLines.push_back(line.substr(at + 7));
            }
        }
        EXPECT_EQ(localeLines, std::vector<std::string>{"Locale ru"}) << r.output;
    }
    auto r = RunApp("--headless --frames 5 --locale xx --data-dir " + dataDir.string());
    EXPECT_NE(r.output.find("--locale xx is not among the shipped languages"), std::string::npos)
        << r.output;
}

// Ad walks keep their screenshots for people to look at, in this run's own folder under the
// build folder; the path is printed.
fs::path KeptShots(const std::string& name) {
    return testing_support::KeptOutputDir("ad-walks/" + name);
}

std::string Scripts() {
    return std::string(ADDON_SOURCE_ASSETS) + "/../tests/e2e/scripts/";
}

TEST_F(AppRun, ConsentFormOnFirstStartOnlyAndPrivacyChoicesBringItBack) {
    // This run and the one after it use the same data directory on purpose: the first makes the
    // choice, and the second starts with it already saved.
    RunScript(dataDir, KeptShots("consent-en-540x960"), "ads_consent",
              {"01-consent", "02-app-open", "03-start-menu", "04-settings-privacy"},
              "--consent-region eea");
    EXPECT_NE(ReadAll(dataDir / "ad_consent.json").find("\"consent\""), std::string::npos);
    // The choice is the consent stand-in's own file, not the app's settings.
    EXPECT_EQ(ReadAll(dataDir / "settings.json").find("consent"), std::string::npos);
    // The second start opens with no consent picture to expect, and the form is reached through
    // the privacy choices. Refusing there must replace the saved answer, which the next line reads
    // from the same file.
    RunScript(dataDir, KeptShots("consent-second-start"), "ads_second_start", {"01-privacy-form"},
              "--consent-region eea");
    EXPECT_NE(ReadAll(dataDir / "ad_consent.json").find("\"refuse\""), std::string::npos);
    // A directory of its own makes this a first start again, so the form returns in the other
    // language and window size. As it lies inside the data directory, TearDown removes it too.
    const fs::path ru = dataDir / "ru";
    RunScript(ru, KeptShots("consent-ru-1080x2400"), "ads_consent",
              {"01-consent", "02-app-open", "03-start-menu", "04-settings-privacy"},
              "--consent-region eea --locale ru --window 1080x2400");
}

// The first-time user's screens on a tall phone in each language, kept for a person to look
// at: long names wrap there more than on the small phone.
TEST_F(AppRun, TheTallPhoneWalkKeepsItsScreens) {
    for (const std::string language : {"en", "ru"}) {
        ScriptRun run;
        run.extraArgs += " --locale " + language + " --window 1080x2400";
        RunScript(dataDir / language,
                  testing_support::KeptOutputDir("tall-phone/" + language + "-1080x2400"),
                  "tall_phone_walk",
                  {"01-start-menu", "02-info", "03-pre-install", "04-installer", "05-list-badge"},
                  run);
    }
}

// Searching the list in each language on both phones, kept for a person to look at: a search
// with results (case and accents aside), one with none, and the Installed filter.
TEST_F(AppRun, TheSearchWalkKeepsItsScreens) {
    for (const std::string language : {"en", "ru"}) {
        for (const std::string size : {"540x960", "1080x2400"}) {
            ScriptRun run;
            run.extraArgs += " --locale " + language + " --window " + size;
            RunScript(dataDir / (language + "-" + size),
                      testing_support::KeptOutputDir("search/" + language + "-" + size),
                      "search_" + language,
                      {"01-search-results", "02-no-matches", "03-installed-filter"}, run);
        }
    }
}

// Removing an installed add-on from the more-info page in each language on both phones, kept
// for a person to look at: the file goes, the list row loses its badge, the event is logged.
TEST_F(AppRun, TheRemoveWalkDeletesTheFileAndKeepsItsScreens) {
    for (const std::string language : {"en", "ru"}) {
        for (const std::string size : {"540x960", "1080x2400"}) {
            SCOPED_TRACE(language + " " + size);
            ScriptRun run;
            run.extraArgs += " --locale " + language + " --window " + size;
            const fs::path data = dataDir / (language + "-" + size);
            RunScript(data, testing_support::KeptOutputDir("remove/" + language + "-" + size),
                      "remove_walk",
                      {"01-installer-installed", "02-more-info-installed", "03-remove-pop-up",
                       "04-removed", "05-list-without-badge"},
                      run);
            EXPECT_FALSE(fs::exists(data / "addons/winter_village.zip"));
            EXPECT_TRUE(fs::is_directory(data / "addons")) << "only the file goes";
            const auto analytics = ReadAll(data / "analytics.jsonl");
            EXPECT_NE(analytics.find("\"Addon removal\""), std::string::npos) << analytics;
            EXPECT_NE(analytics.find("\"Removed\""), std::string::npos) << analytics;
        }
    }
}

// Lines of analytics.jsonl naming `event`.
int EventCount(const fs::path& dataDir, const std::string& event) {
    // The name is searched with its quotes, so a longer event name that merely contains it does
    // not count. Each matching line adds one, and a file that cannot be opened gives 0.
    std::ifstream in(dataDir / "analytics.jsonl");
    int n = 0;
    std::string line;
    while (std::getline(in, line)) n += line.find("\"" + event + "\"") != std::string::npos;
    return n;
}

TEST_F(AppRun, TheConsentFormIsModalAndTheStartWaitsForIt) {
    RunScript(dataDir, KeptShots("consent-modal"), "ads_consent_modal",
              {"01-form-still-up", "02-start-menu"}, "--consent-region eea");
    EXPECT_NE(ReadAll(dataDir / "ad_consent.json").find("\"consent\""), std::string::npos);
}

TEST_F(AppRun, NativeAdsFillTheListTakeTapsAsClicksAndNotUnderAPopUp) {
    // Full-screen units answer no fill, so nothing covers the list but the pop-up.
    const std::string scenario = "--ad-scenario " + Scripts() + "ads_banner_only_scenario.json";
    RunScript(dataDir, KeptShots("native-ads-en-540x960"), "native_ads",
              {"01-native-ads", "02-scrolled", "03-pop-up-over-an-ad"},
              scenario + " --window 540x960");
    // The first ad's call-to-action and the fourth's headline; the tap under the pop-up is not.
    EXPECT_EQ(EventCount(dataDir, "Native ad click"), 2);
    // Impressions have only a lower bound, unlike the clicks above: they follow from which ads
    // come into view, not from a fixed number of taps.
    EXPECT_GE(EventCount(dataDir, "Native ad impression"), 2);
    const fs::path ru = dataDir / "ru";
    RunScript(ru, KeptShots("native-ads-ru-1080x2400"), "native_ads_shots",
              {"01-native-ads", "02-scrolled"}, scenario + " --locale ru --window 1080x2400");
    // The script for the pictures is a different one, and the count of 0 shows that displaying and
    // scrolling the ads is not taken for a click.
    EXPECT_EQ(EventCount(ru, "Native ad click"), 0);
}

TEST_F(AppRun, AdsRoadShowsInterstitialsTheBannerAndAnAppOpenAd) {
    auto r = RunScript(dataDir, KeptShots("ads-road"), "ads_road",
                       {"01-interstitial", "02-addons-banner", "03-addons-end",
                        "04-back-key-interstitial", "05-app-open-foreground"},
                       "--ad-scenario " + Scripts() + "ads_road_scenario.json");
    // An app-open ad can come, so the start bar is the long one that reaches its window.
    EXPECT_NE(r.output.find(", an app-open ad may come"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("no app-open ad can come"), std::string::npos) << r.output;
}

// The start bar as the log tells it: where it learned that no app-open ad can come (0 when it
// knew at its start) and where it ends, in seconds of its fill.
struct StartBar {
    bool found = false;
    double learnedAt = -1;
    double end = -1;
};

StartBar StartBarOf(const std::string& output) {
    StartBar bar;
    const std::string line = "Loading bar: ";
    for (std::size_t at = output.find(line); at != std::string::npos;
         at = output.find(line, at + 1)) {
        const std::string text = output.substr(at, output.find('\n', at) - at);
        double learned = 0, end = 0;
        if (std::sscanf(text.c_str(),
                        "Loading bar: no app-open ad can come any more at %lf s, "
                        "ends at %lf s",
                        &learned, &end) == 2) {
            bar = {true, learned, end};
        } else if (text.find(", no app-open ad can come") != std::string::npos &&
                   std::sscanf(text.c_str(), "Loading bar: %lf s", &end) == 1) {
            bar = {true, 0, end};
        }
    }
    return bar;
}

TEST_F(AppRun, WhenNoAppOpenAdCanComeTheStartBarIsShort) {
    struct Case {
        const char* name;
        std::string args;
        std::string script;
    };
    const Case cases[] = {
        {"ads off", "--ads off", "waitfor 15 Canvas/Pages/StartMenu visible\nquit\n"},
        {"no ad networks", "--ads none", "waitfor 15 Canvas/Pages/StartMenu visible\nquit\n"},
        {"every app-open load no fill",
         "--ad-scenario " + Scripts() + "ads_banner_only_scenario.json",
         "waitfor 15 Canvas/Pages/StartMenu visible\nquit\n"},
        // The page opens online; the network is gone before its bar starts half a second on.
        {"offline", "",
         "frames 2\noffline on\nwaitfor 15 Canvas/Pages/NoConnection visible\nquit\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path script = dataDir.string() + ".script";
        fs::create_directories(dataDir);
        std::ofstream(script) << c.script;
        auto r = RunApp("--headless --locale en --seconds 60 " + c.args + " --data-dir " +
                        dataDir.string() + " --script " + script.string());
        fs::remove(script);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const StartBar bar = StartBarOf(r.output);
        ASSERT_TRUE(bar.found) << r.output;
        EXPECT_LT(bar.learnedAt, 5.0) << "before the app-open window";
        EXPECT_GE(bar.end - bar.learnedAt, 1.5 - 1e-3) << r.output;
        EXPECT_LE(bar.end - bar.learnedAt, 2.0 + 1e-3) << "the short bar from then: " << r.output;
        fs::remove_all(dataDir);
    }
}

TEST_F(AppRun, BrokenAdScenarioFailsTheCheckNamingFileAndField) {
    fs::create_directories(dataDir);
    const fs::path scenario = dataDir / "scenario.json";
    // The first entry of the banner's outcomes is a word that is no outcome, so the error should
    // point at index 0 of that list.
    std::ofstream(scenario) << R"({"primary": {"units": {"banner": {"outcomes": ["sometimes"]}}}})";
    auto r = RunApp("--check-assets --ad-scenario " + scenario.string());
    // The check alone must fail with exit code 1 and give the scenario's path followed by the JSON
    // pointer to the bad entry.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(scenario.string() + ": /primary/units/banner/outcomes/0"),
              std::string::npos)
        << r.output;
    // The app refuses to start on it, naming the same place.
    r = RunApp("--headless --frames 5 --data-dir " + dataDir.string() + " --ad-scenario " +
               scenario.string());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("/primary/units/banner/outcomes/0"), std::string::npos) << r.output;
}

TEST_F(AppRun, InstallRoadWithTheTestBannerUnderEveryPage) {
    // Full-screen units answer no fill, so the banner is the only ad on the road.
    RunScript(dataDir, KeptShots("install-road-banner"), "install_road",
              {"01-addons", "02-chosen-pop-up", "03-info", "05-more-info", "06-continue-pop-up",
               "07-pre-install", "08-installed"},
              "--ad-scenario " + Scripts() + "ads_banner_only_scenario.json");
    // The banner must not get in the way of the install: the file still arrives complete while the
    // ad is on the screen.
    EXPECT_EQ(ReadAll(dataDir / "addons/winter_village.zip"),
              ReadAll(fs::path(ADDON_SOURCE_ASSETS) / "addons/winter_village.zip"));
}

// Seconds of the day of each log line holding `text`.
std::vector<double> LogTimes(const fs::path& log, const std::string& text) {
    // Turns the time at the start of each matching log line into seconds, so that callers can
    // subtract one from another.
    std::ifstream in(log);
    std::vector<double> times;
    std::string line;
    while (std::getline(in, line)) {
        // Lines shorter than the 23 characters of a full time stamp are skipped, since the fixed
        // columns read below would not all be there.
        if (line.find(text) == std::string::npos || line.size() < 23) continue;
        // The hour is in columns 11 and 12, the minute in 14 and 15, and the seconds with their
        // fraction in the six from 17. A line stamped 10:02:03.500 gives 36000 + 120 + 3.5 =
        // 36123.5.
        const double h = std::stod(line.substr(11, 2)), m = std::stod(line.substr(14, 2));
        times.push_back(h * 3600 + m * 60 + std::stod(line.substr(17, 6)));
    }
    return times;
}

TEST_F(AppRun, FailingLoadsRetryAfterTwoFourAndEightSeconds) {
    // The retries are timed by the log's clock: real time.
    ScriptRun run;
    run.extraArgs = "--ad-scenario " + Scripts() + "ads_failing_scenario.json";
    run.fixedStep = false;
    RunScript(dataDir, dataDir.string() + "-shots", "ads_wait", {"01-after-retries"}, run);
    for (const char* unit : {"inter", "reward", "app open", "banner"}) {
        SCOPED_TRACE(unit);
        const auto times =
            LogTimes(dataDir / "addon-installer.log",
                     std::string("Admob ") + unit + " ad LoadAdError message is Network error.");
        ASSERT_GE(times.size(), 4u);
        const double want[] = {2, 4, 8};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(times[i + 1] - times[i], want[i], 0.4) << i;
    }
    fs::remove_all(dataDir.string() + "-shots");
}

TEST_F(AppRun, OfflineEveryLoadFailsWithTheNetworkError) {
    const fs::path script = dataDir.string() + ".script";
    // The script waits up to five seconds for the page that reports no connection, then gives the
    // loads three more seconds to fail. After that no test ad may be on the screen.
    std::ofstream(script) << "frames 2\nwaitfor 5 Canvas/Pages/NoConnection visible\nwait 3\n"
                             "expect AdScreen/TestAd hidden\nquit\n";
    auto r = RunApp("--headless --offline --seconds 30 --data-dir " + dataDir.string() +
                    " --script " + script.string());
    fs::remove(script);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Every kind of ad has to report the failure itself, so a unit that never tried to load would
    // be noticed here.
    for (const char* unit : {"inter", "reward", "app open", "banner"}) {
        EXPECT_NE(r.output.find(std::string("Admob ") + unit +
                                " ad LoadAdError message is Network error."),
                  std::string::npos)
            << unit << "\n"
            << r.output;
    }
}

// A file system mounted over a folder for one test; unmounted on destruction. Only root
// may mount; Mounted() says whether it worked.
class ScopedMount {
  public:
    // The folder is created first because mount needs an existing one. The mount hides whatever
    // the folder held until it is taken away again.
    ScopedMount(const fs::path& at, const std::string& options) : at_(at) {
        fs::create_directories(at);
        const std::string cmd =
            "mount -t tmpfs -o " + options + " addon-e2e " + at.string() + " 2>/dev/null";
        // The user is tested first, so without root the command is not run at all and the object
        // simply reports that nothing is mounted.
        mounted_ = ::geteuid() == 0 && std::system(cmd.c_str()) == 0;
    }
    // A mounted folder cannot be removed, so this has to run before TearDown deletes the data
    // directory. A local object in the test body is destroyed in time for that.
    ~ScopedMount() {
        if (mounted_) std::system(("umount " + at_.string()).c_str());
    }
    bool Mounted() const { return mounted_; }

  private:
    fs::path at_;
    bool mounted_ = false;
};

// The label the failed installs are read from: the tests put this path into an expect command
// added to the script, so the text is checked inside the running app.
constexpr const char* kInstallerError = "Canvas/Pages/AddonInstaller/Safe/Error/Text";

// The screen shows a sentence for the user, while the output carries the name of the result. The
// scripts check the first and this checks the second.
void ExpectFailedInstall(const RunResult& r, const char* result) {
    EXPECT_NE(r.output.find(result), std::string::npos)
        << "the routine still ends with the result's name: " << r.output;
}

// A folder the app may not write into, for one test: a read-only mount when root (root writes
// through any permission; the mount fails writes with EROFS), else without write permission.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(const fs::path& dir) : dir_(dir) {
        fs::create_directories(dir);
        if (::geteuid() == 0) {
            mount_ = std::make_unique<ScopedMount>(dir, "ro,size=1m");
            ready_ = mount_->Mounted();
        } else {
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
            ready_ = true;
        }
    }
    ~ReadOnlyFolder() {
        mount_.reset();
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
    }
    bool Ready() const { return ready_; }

  private:
    fs::path dir_;
    std::unique_ptr<ScopedMount> mount_;
    bool ready_ = false;
};

// The install road ends with the copy refused for want of access.
void ExpectInstallRefusedForNoAccess(const fs::path& dataDir, const fs::path& shots) {
    ScriptRun run;
    run.appendix = std::string("expect ") + kInstallerError +
                   " text=The app may not write to its storage\nquit";
    run.failureLogged = true;
    ExpectFailedInstall(RunScript(dataDir, shots, "install_failed", {"08-failed"}, run),
                        "NoAccess");
}

TEST_F(AppRun, AReadOnlyDataFolderShowsThatTheAppMayNotWrite) {
    const fs::path shots = dataDir.string() + "-shots";
    {
        ReadOnlyFolder addons(dataDir / "addons");
        if (!addons.Ready()) GTEST_SKIP() << "cannot mount a read-only file system here";
        ExpectInstallRefusedForNoAccess(dataDir, shots);
    }
    fs::remove_all(shots);
}

TEST_F(AppRun, AWholeReadOnlyDataFolderStartsAndSaysThatNothingIsSaved) {
    const fs::path shots = dataDir.string() + "-shots";
    {
        // An empty folder: no lock file either, so the folder itself is locked.
        ReadOnlyFolder data(dataDir);
        if (!data.Ready()) GTEST_SKIP() << "cannot mount a read-only file system here";
        auto start = RunScript(dataDir, shots, "read_only_start", {"01-start-menu", "02-settings"});
        EXPECT_NE(start.output.find("Settings could not be saved"), std::string::npos)
            << "the sound setting's failed save is logged: " << start.output;
        // Browsing works to the end of the install road, where the copy fails.
        ExpectInstallRefusedForNoAccess(dataDir, shots);
        EXPECT_TRUE(fs::is_empty(dataDir)) << "nothing was written";
    }
    fs::remove_all(shots);
}

TEST_F(AppRun, AFullDiskShowsThatThereIsNoRoom) {
    if (::geteuid() != 0) GTEST_SKIP() << "a small full file system needs root to mount";
    // The whole file system holds eight kilobytes, and the 64 kilobytes of filler written below
    // use them up. The install then meets a full disk without touching the machine's real one.
    ScopedMount mount(dataDir / "addons", "size=8k");
    if (!mount.Mounted()) GTEST_SKIP() << "cannot mount a file system here";
    // Fill what little there is.
    std::ofstream(dataDir / "addons/filler", std::ios::binary) << std::string(64 * 1024, 'x');
    const fs::path shots = dataDir.string() + "-shots";
    ScriptRun run;
    run.appendix = std::string("expect ") + kInstallerError +
                   " text=Not enough free space on this device\nquit";
    run.failureLogged = true;
    ExpectFailedInstall(RunScript(dataDir, shots, "install_failed", {"08-failed"}, run),
                        "DiskIsFull");
    // A copy that ran out of room must not leave a file under the final name, where it would look
    // like an installed add-on.
    EXPECT_FALSE(fs::exists(dataDir / "addons/winter_village.zip"));
    fs::remove_all(shots);
}

// The shipped assets, all but the one add-on file the walks install, at `assets`.
void AssetsWithoutTheWalksAddOn(const fs::path& assets) {
    fs::remove_all(assets);
    fs::create_directories(assets / "addons");
    for (const auto& entry : fs::directory_iterator(ADDON_SOURCE_ASSETS)) {
        if (entry.path().filename() != "addons") {
            fs::create_symlink(entry.path(), assets / entry.path().filename());
        }
    }
    for (const auto& entry : fs::directory_iterator(fs::path(ADDON_SOURCE_ASSETS) / "addons")) {
        if (entry.path().filename() != "winter_village.zip") {
            fs::create_symlink(entry.path(), assets / "addons" / entry.path().filename());
        }
    }
}

TEST_F(AppRun, AMissingPackagedFileShowsThatTheAddOnsFileIsMissing) {
    const fs::path assets = dataDir.string() + "-assets";
    AssetsWithoutTheWalksAddOn(assets);
    const fs::path shots = dataDir.string() + "-shots";
    ScriptRun run;
    run.assets = assets.string();
    run.appendix = std::string("expect ") + kInstallerError +
                   " text=This add-on is missing from the app. Reinstall the app or choose "
                   "another add-on.\n"
                   "expect Canvas/Pages/AddonInstaller/Safe/Error/Retry hidden\n"
                   "expect Canvas/Pages/AddonInstaller/Safe/Error/BackToList visible\nquit";
    run.failureLogged = true;
    ExpectFailedInstall(RunScript(dataDir, shots, "install_failed", {"08-failed"}, run),
                        "InternalError");
    fs::remove_all(assets);
    fs::remove_all(shots);
}

// The install states for a person to look at, in both languages at a small and a tall size:
// the installer with the file gone behind the app's back, the more-info page of an installed
// add-on, and the error of a packaged file that is missing.
struct LookCase {
    const char* locale;
    const char* window;
};

class InstallStateLooks : public AppRun, public ::testing::WithParamInterface<LookCase> {
  protected:
    std::string Args() const {
        return std::string("--ads off --locale ") + GetParam().locale + " --window " +
               GetParam().window;
    }
    fs::path Kept(const std::string& walk) const {
        return testing_support::KeptOutputDir(std::string("install-states/") + walk + "-" +
                                              GetParam().locale + "-" + GetParam().window);
    }
};

TEST_P(InstallStateLooks, GoneFileThenInstalledMoreInfoPage) {
    // Opening deletes the file and answers "no such file", as a vanished file would.
    const fs::path opener = dataDir.string() + "-opener.sh";
    std::ofstream(opener) << "#!/bin/sh\nrm -f \"$1\"\nexit 2\n";
    fs::permissions(opener, fs::perms::owner_all);
    ScriptRun run;
    run.extraArgs = Args() + " --open-command " + opener.string();
    RunScript(dataDir, Kept("gone-then-installed"), "install_states",
              {"01-installer-gone", "02-more-info-installed"}, run);
    EXPECT_TRUE(fs::exists(dataDir / "addons/winter_village.zip")) << "installed again";
    fs::remove(opener);
}

TEST_P(InstallStateLooks, MissingPackagedFile) {
    const fs::path assets = dataDir.string() + "-assets";
    AssetsWithoutTheWalksAddOn(assets);
    ScriptRun run;
    run.extraArgs = Args();
    run.assets = assets.string();
    run.appendix = "quit";
    run.failureLogged = true;
    RunScript(dataDir, Kept("missing-file"), "install_failed", {"08-failed"}, run);
    fs::remove_all(assets);
}

INSTANTIATE_TEST_SUITE_P(Looks, InstallStateLooks,
                         ::testing::Values(LookCase{"en", "540x960"}, LookCase{"ru", "540x960"},
                                           LookCase{"en", "1080x2400"},
                                           LookCase{"ru", "1080x2400"}),
                         [](const auto& info) {
                             return std::string(info.param.locale) + "_" + info.param.window;
                         });

TEST_F(AppRun, ThePagerRestsOnAPageAtBothEnds) {
    const fs::path shots = dataDir.string() + "-shots";
    // Only the two ends are passed in. The pictures after a swipe past an end should equal the
    // ones before it, and RunScript would report such neighbours as a failure.
    RunScript(dataDir, shots, "pager_ends", {"01-first-page", "03-last-page"});
    const auto past = ReadAll(shots / "02-past-the-first.png");
    // Makes sure that a real picture was taken, as two absent ones would also compare equal on the
    // next line.
    EXPECT_GT(past.size(), 2000u);
    // The comparison is made inside EXPECT_TRUE, so a mismatch prints the sentence below and not
    // the bytes of two pictures.
    EXPECT_TRUE(ReadAll(shots / "01-first-page.png") == past)
        << "a swipe past the first page slides back to it exactly";
    EXPECT_TRUE(ReadAll(shots / "03-last-page.png") == ReadAll(shots / "04-past-the-last.png"))
        << "a swipe past the last page slides back to it exactly";
    fs::remove_all(shots);
}

TEST_F(AppRun, OpeningOnTheDesktopGoesThroughTheOpenerAndSaysWhatHappened) {
    const fs::path opener = dataDir.string() + "-opener.sh";
    const fs::path handed = dataDir.string() + "-handed.txt";
    // Nothing on this machine takes the file: the freedesktop opener's "no method" status.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << handed << "\nexit 3\n";
    fs::permissions(opener, fs::perms::owner_all);
    const fs::path shots = dataDir.string() + "-shots";
    ScriptRun run;
    run.extraArgs += " --open-command " + opener.string();
    RunScript(dataDir, shots, "open_desktop", {"08-installed", "09-no-program", "10-path-copied"},
              run);
    EXPECT_EQ(ReadAll(handed), (dataDir / "addons/winter_village.zip").string() + "\n")
        << "the installed file, as the one argument";
    fs::remove(opener);
    fs::remove(handed);
    fs::remove_all(shots);
}

// The share on the settings page says in a toast what it did, in each language; the toast goes
// by itself. The screenshots are kept for a person to look at.
TEST_F(AppRun, AShareSaysWhatItDidInAToastThatGoesByItself) {
    for (const char* locale : {"en", "ru"}) {
        SCOPED_TRACE(locale);
        fs::remove_all(dataDir);
        const fs::path shots = testing_support::KeptOutputDir(std::string("toast-") + locale);
        ScriptRun run;
        run.extraArgs += std::string(" --locale ") + locale;
        auto r = RunScript(dataDir, shots, "toast_share", {"01-toast"}, run);
        EXPECT_NE(r.output.find("Toast: "), std::string::npos) << r.output;
    }
}

TEST_F(AppRun, TheInstalledBadgeShowsAfterTheInstallAndAfterARestart) {
    const fs::path shots = dataDir.string() + "-shots";
    RunScript(dataDir, shots, "installed_badge", {"11-list-badge"});
    ASSERT_TRUE(fs::exists(dataDir / "addons/winter_village.zip"));
    // The second run is a new process on the same data directory, so the badge can only come from
    // what the first one left on disk.
    RunScript(dataDir, shots, "installed_badge_restart",
              {"01-list-after-restart", "02-info-installed"});
    fs::remove_all(shots);
}

TEST_F(AppRun, TheListComesBackWhereItWasLeft) {
    const fs::path shots = dataDir.string() + "-shots";
    // Only the first picture is named here: the one after coming back is meant to be identical,
    // which the check of neighbours in RunScript would reject.
    RunScript(dataDir, shots, "list_position", {"01-scrolled"});
    const auto back = ReadAll(shots / "02-back.png");
    EXPECT_GT(back.size(), 2000u);
    EXPECT_TRUE(ReadAll(shots / "01-scrolled.png") == back) << "the same rows in the same place";
    fs::remove_all(shots);
}

// Seconds of the log's clock at the first line that contains `what` (-1 if none).
double LogSecondsAt(const std::string& log, const std::string& what) {
    const auto at = log.find(what);
    if (at == std::string::npos) return -1;
    const auto line = log.rfind('\n', at) + 1;
    // "YYYY-MM-DD HH:MM:SS.mmm [level] ..."
    const std::string clock = log.substr(line + 11, 12);
    return std::stod(clock.substr(0, 2)) * 3600 + std::stod(clock.substr(3, 2)) * 60 +
           std::stod(clock.substr(6));
}

long LogNumberAfter(const std::string& log, const std::string& what) {
    const auto at = log.find(what);
    return at == std::string::npos ? -1 : std::stol(log.substr(at + what.size()));
}

// With the stand-in networks as shipped and consent settled, an unchanged page runs no frames
// of its own: the loop sleeps until the next due (none on these pages) or the end of the run.
// The loop's own counts (frames, idle waits: each wait ends in one wake-up) are read from the
// log at the script's end and at the loop's end.
TEST_F(AppRun, AnUnchangedPageWithTheAdsSleeps) {
    struct Case {
        const char* name;
        std::vector<std::string> scripts;
    };
    const Case cases[] = {{"start menu", {"idle_start_menu"}},
                          {"add-on list", {"idle_start_menu", "idle_list"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dataDir);
        const fs::path script = temp.Root() / "idle.txt";
        {
            std::ofstream out(script);
            for (const auto& name : c.scripts) out << ReadAll(ScriptPath(name)) << "\n";
        }
        // Real time (no fixed step): the idle part is measured on the log's clock.
        auto r = RunApp("--headless --locale en --seconds 50 --data-dir " + dataDir.string() +
                        " --script " + script.string());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_EQ(r.output.find("script failed"), std::string::npos) << r.output;
        const long ended = LogNumberAfter(r.output, "script ended at frame ");
        const long total = LogNumberAfter(r.output, "frame loop: ");
        const long waitsAtEnd =
            LogNumberAfter(r.output, "script ended at frame " + std::to_string(ended) + ", ");
        const auto loopLine = r.output.find("frame loop: ");
        ASSERT_NE(loopLine, std::string::npos) << r.output;
        const long waits = LogNumberAfter(r.output.substr(loopLine), "frames, ");
        ASSERT_GT(ended, 0) << r.output;
        ASSERT_GE(total, ended) << r.output;
        ASSERT_GE(waitsAtEnd, 0) << r.output;
        ASSERT_GE(waits, waitsAtEnd) << r.output;
        double idle =
            LogSecondsAt(r.output, "frame loop: ") - LogSecondsAt(r.output, "script ended at");
        if (idle < 0) idle += 24 * 3600;  // the run crossed midnight
        ASSERT_GT(idle, 3.0) << "too little of the run was left idle: " << r.output;
        const long wakes = waits - waitsAtEnd;
        EXPECT_LE(static_cast<double>(wakes) / idle, 2.0)
            << wakes << " wake-ups in " << idle << " idle seconds";
        // One frame after the script's last drawn one settles; every other follows a wake
        // (the last one ends the run).
        EXPECT_LE(total - ended, wakes + 1) << (total - ended) << " frames, " << wakes << " wakes";
    }
}

TEST_F(AppRun, HelpListsTheOptions) {
    auto r = RunApp("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option :
         {"--assets", "--data-dir", "--headless", "--window", "--safe-area", "--offline",
          "--locale", "--script", "--screenshot-dir", "--frames", "--seconds", "--check-assets",
          "--ad-scenario", "--consent-region", "--ads", "--open-command", "--frame-step"}) {
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
    }
}

}  // namespace
