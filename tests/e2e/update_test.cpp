// The update road end to end: an add-on installed from the shipped catalogue, then a start with
// a catalogue (an asset folder under the test's temporary folder) whose file for that entry has
// other bytes. The row, the chip, the info, more-info and pre-install pages offer the update;
// the update swaps the new file in and the row says "Installed" again. Screenshots in both
// languages at two sizes are kept for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/app_process.h"
#include "support/kept_output.h"
#include "support/run_command.h"
#include "support/sha256_of.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using RunResult = testing_support::AppRunResult;
using testing_support::ReadAll;

const std::string kUpdateFrameStep = "--frame-step 0.0166667";
constexpr const char* kEntryFile = "addons/winter_village.zip";
// The newer file: another shipped archive's bytes.
constexpr const char* kNewBytesFrom = "addons/crystal_caves.zip";

std::string Script(const std::string& name) {
    return std::string(ADDON_SOURCE_ASSETS) + "/../tests/e2e/scripts/" + name + ".txt";
}

RunResult Walk(const fs::path& dataDir, const fs::path& shots, const std::string& script,
               const std::string& args, const std::string& assets = ADDON_SOURCE_ASSETS) {
    return testing_support::RunAppWithAssets(assets,
                                             "--headless --ads off --seconds 120 " +
                                                 kUpdateFrameStep + " " + args + " --data-dir " +
                                                 dataDir.string() + " --script " + Script(script) +
                                                 " --screenshot-dir " + shots.string(),
                                             300);
}

// The shipped asset folder, copied, with other bytes for the entry's file and the catalogue
// naming their size and SHA-256.
std::string NewerCatalogue(const fs::path& root) {
    const fs::path assets = root / "assets-newer";
    fs::copy(ADDON_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    const std::string bytes = ReadAll(fs::path(ADDON_SOURCE_ASSETS) / kNewBytesFrom);
    std::ofstream(assets / kEntryFile, std::ios::binary | std::ios::trunc) << bytes;
    const fs::path catalogue = assets / "data/catalogue.json";
    auto doc = nlohmann::json::parse(ReadAll(catalogue));
    for (auto& entry : doc["Addons"]) {
        if (entry["FileKey"] != kEntryFile) continue;
        entry["Sha256"] = testing_support::Sha256Of(bytes);
        entry["Size"] = bytes.size();
    }
    std::ofstream(catalogue, std::ios::trunc) << doc.dump(2);
    return assets.string();
}

TEST(UpdateRoad, AnInstalledAddOnWithANewerFileIsOfferedTheUpdateAndUpdates) {
    testing_support::TempDir temp{"e2e-update"};
    const std::string newer = NewerCatalogue(temp.Root());
    const std::string oldBytes = ReadAll(fs::path(ADDON_SOURCE_ASSETS) / kEntryFile);
    const std::string newBytes = ReadAll(fs::path(ADDON_SOURCE_ASSETS) / kNewBytesFrom);
    ASSERT_NE(oldBytes, newBytes);
    const std::vector<std::string> shotNames = {
        "01-list-update",        "02-updates-chip", "03-info-update",   "04-more-info-update",
        "05-pre-install-update", "06-updated",      "07-list-installed"};

    struct Look {
        const char* locale;
        const char* window;
    };
    for (const Look look : {Look{"en", "540x960"}, Look{"ru", "1080x2400"}, Look{"en", "1080x2400"},
                            Look{"ru", "540x960"}}) {
        const std::string name = std::string(look.locale) + "-" + look.window;
        SCOPED_TRACE(name);
        const fs::path dataDir = temp.Root() / ("data-" + name);
        const std::string args =
            std::string("--locale ") + look.locale + " --window " + look.window;

        const fs::path installShots = temp.Root() / ("install-" + name);
        // The install walk reads English texts; the language is the update walk's matter.
        auto installed = Walk(dataDir, installShots, "installed_badge",
                              std::string("--locale en --window ") + look.window);
        ASSERT_EQ(installed.exitCode, 0) << installed.output;
        ASSERT_EQ(ReadAll(dataDir / kEntryFile), oldBytes);

        const fs::path shots = testing_support::KeptOutputDir("update-road/" + name);
        auto r = Walk(dataDir, shots, "update_road", args, newer);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.find("script failed"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("[exception]"), std::string::npos) << r.output;
        std::vector<std::string> images;
        for (const auto& shot : shotNames) {
            const auto bytes = ReadAll(shots / (shot + ".png"));
            EXPECT_GT(bytes.size(), 2000u) << shot << " is missing or blank";
            for (const auto& other : images) EXPECT_NE(bytes, other) << shot << " repeats";
            images.push_back(bytes);
        }
        EXPECT_TRUE(ReadAll(dataDir / kEntryFile) == newBytes) << "the new file is in place";
        for (const auto& entry : fs::recursive_directory_iterator(dataDir)) {
            EXPECT_NE(entry.path().extension(), ".temp") << entry.path();
        }
        const auto analytics = ReadAll(dataDir / "analytics.jsonl");
        EXPECT_NE(analytics.find("Addon updated"), std::string::npos) << analytics;
        EXPECT_EQ(analytics.find("Addon update failed"), std::string::npos) << analytics;
        // The index knows the new file: it names the catalogue's new SHA-256.
        EXPECT_NE(
            ReadAll(dataDir / "installed-index.txt").find(testing_support::Sha256Of(newBytes)),
            std::string::npos);
        std::printf("update road screenshots: %s\n", shots.string().c_str());
    }
}

}  // namespace
