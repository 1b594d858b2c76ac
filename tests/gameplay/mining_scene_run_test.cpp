// The demonstration scene run by the shipped app in its own process: headless, driven by a
// script, its log lines and screenshots checked. The screenshots stay in this run's
// e2e-output/<run>/mining-walk/ under the build folder for a look.
#include <gtest/gtest.h>

#include "support/app_process.h"
#include "support/kept_output.h"
#include "support/temp_dir.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

using RunResult = testing_support::AppRunResult;

// The result carries the exit code and the console output; the tests attach that output to their
// checks, so a failure shows what the app printed.
RunResult RunApp(const std::string& args) {
    return testing_support::RunShippedApp(args);
}

// The information lines of a run's console output, without time stamps.
std::vector<std::string> InfoLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    const std::string mark = " [info] ";
    while (std::getline(in, line)) {
        // Keeps what follows the first mark, so "12:00 [info] Ore mined: 1" becomes "Ore mined:
        // 1". Lines without the mark, such as other log levels, are dropped.
        if (auto at = line.find(mark); at != std::string::npos) {
            lines.push_back(line.substr(at + mark.size()));
        }
    }
    return lines;
}

// Binary mode keeps image bytes unchanged. A file that cannot be opened gives an empty string,
// which the callers' checks on JSON and on size then reject.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class MiningSceneRun : public ::testing::Test {
  protected:
    testing_support::TempDir temp{"mining-e2e"};
    // Must stay below temp, whose folder it is built from. Each test gets its own data folder, so
    // no settings carry over from one run to the next.
    const fs::path dataDir = temp.Root() / "data";
};

TEST_F(MiningSceneRun, WalkOntoTheHazardPickUpTheBonusMineInTheAreaSellAtTheTraderAndSave) {
    // Kept outside the temporary folder, so the images are still there once the test is over.
    const fs::path shots = testing_support::KeptOutputDir("mining-walk");
    const std::string script =
        std::string(ADDON_SOURCE_DIR) + "/tests/gameplay/scripts/mining_walk.txt";
    auto r =
        // Time steps by a frame of 1/60 s however long the frame took: the held keys walk as
        // far on a slow machine as on a fast one.
        RunApp(
            "--headless --scene assets/gameplay/mining.json --seconds 60 "
            "--frame-step 0.0166667 --data-dir " +
            dataDir.string() + " --script " + script + " --screenshot-dir " + shots.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("script failed"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[exception]"), std::string::npos) << r.output;

    // The behaviours' lines, in order, with nothing of theirs in between.
    std::vector<std::string> lines;
    bool weather = false;
    for (const auto& line : InfoLines(r.output)) {
        // rfind with position 0 can only match at the start, so this is a prefix test. The prefix
        // is 20 characters long, which is where substr begins.
        if (line.rfind("Weather changed to: ", 0) == 0) {
            const std::string state = line.substr(20);
            EXPECT_TRUE(state == "Sunny" || state == "Rain" || state == "Fog" || state == "Windy")
                << line;
            // No behaviour may have logged yet. A change of weather later in the run, after the
            // first collected line, would fail here as well.
            EXPECT_TRUE(lines.empty()) << "the weather is chosen on the first frame";
            weather = true;
            continue;
        }
        // Lines of the app itself, which may appear anywhere among the others. Whatever is not
        // listed counts as a behaviour's line, so a new startup message breaks the comparison
        // below until its prefix is added.
        const bool tool =
            line.rfind("screenshot ", 0) == 0 || line.rfind("addon-installer", 0) == 0 ||
            line.rfind("Locale ", 0) == 0 || line.rfind("window title ", 0) == 0 ||
            line.rfind("target frame rate", 0) == 0 || line.rfind("frame loop: ", 0) == 0 ||
            line.rfind("script ended at frame", 0) == 0;
        if (!tool) lines.push_back(line);
    }
    EXPECT_TRUE(weather);
    // Compared as a whole, so a missing, extra or swapped line fails. The numbers follow the walk:
    // three swings at 10 energy and 1 durability each leave 70 and 47, and the 3 ore sell for 15
    // coins, 5 apiece.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Health: 85",
                         "Hit by Gas Leak",
                         "Picked up bonus: Speed Gem",
                         "Energy used. Remaining: 90",
                         "Tool used. Remaining durability: 49",
                         "Ore mined: 1",
                         "Energy used. Remaining: 80",
                         "Tool used. Remaining durability: 48",
                         "Ore mined: 2",
                         "Energy used. Remaining: 70",
                         "Tool used. Remaining durability: 47",
                         "Ore mined: 3",
                         "Refused: walk to the trader to sell.",
                         "Achievement Unlocked: First Sale",
                         "Ore sold for: 15 coins.",
                         "Game saved.",
                         "Game loaded.",
                     }))
        << r.output;

    // The coins went into stored settings.
    const auto settings = nlohmann::json::parse(ReadAll(dataDir / "settings.json"), nullptr, false);
    // Parsing was told not to throw, so a missing, empty or broken file gives a value that is not
    // an object and stops the test here.
    ASSERT_TRUE(settings.is_object()) << ReadAll(dataDir / "settings.json");
    // The default of -1 tells a missing key from a stored zero. The 50 is the stored total, not
    // just the 15 coins of the sale.
    EXPECT_EQ(settings.value("PlayerCoins", -1), 50) << settings.dump();

    // These must match the names the walk script gives its screenshots; each is looked up with
    // .png added.
    const char* names[] = {"01-start", "02-on-the-gas-vent", "03-gem-picked-up", "04-mined",
                           "05-sold-and-saved"};
    std::vector<std::string> images;
    for (const char* name : names) {
        const auto bytes = ReadAll(shots / (std::string(name) + ".png"));
        ASSERT_GT(bytes.size(), 2000u) << name << " is missing or blank";
        // A PNG file begins with one non-text byte followed by these three letters, hence the
        // offset of 1.
        EXPECT_EQ(bytes.substr(1, 3), "PNG") << name;
        // Each image is compared with all earlier ones, since two equal shots would mean the
        // picture did not change between two stages of the walk.
        for (const auto& other : images) EXPECT_NE(bytes, other) << name << " repeats a shot";
        images.push_back(bytes);
    }
}

// A scene that cannot be used must end the run with a failing exit code and name the path given,
// rather than start without a scene.
TEST_F(MiningSceneRun, SceneOutsideTheAssetFolderIsRefusedByName) {
    auto r =
        RunApp("--headless --frames 5 --scene /no/such/scene.json --data-dir " + dataDir.string());
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("/no/such/scene.json"), std::string::npos) << r.output;
}

// The walk gives the path with the leading assets folder and this run without it; both must load.
// The weather line shows the scene really ran, and ten frames are plenty because it is logged on
// the first.
TEST_F(MiningSceneRun, TheSceneIsFoundFromTheAssetFolderToo) {
    auto r = RunApp("--headless --frames 10 --scene gameplay/mining.json --data-dir " +
                    dataDir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Weather changed to: "), std::string::npos) << r.output;
}

}  // namespace
