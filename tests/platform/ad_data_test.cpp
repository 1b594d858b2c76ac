// The ad data the stand-ins start from: every problem names the file and the field, stays a
// readable line, and the check refuses exactly what the start refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/errors.h"
#include "platform/ads/ad_data.h"
#include "platform_test_util.h"

namespace {

namespace fs = std::filesystem;
using platform::AdData;
using platform_test::TempDir;
using platform_test::WriteFile;

// The shipped ad data and string tables, in a folder of their own.
void CopyAdAssets(const TempDir& dir) {
    // Each case works on its own copy because it overwrites or deletes files. Run against the
    // shipped folder, the first case would spoil the data for later ones.
    const fs::path shipped = ADDON_SOURCE_ASSETS;
    fs::copy(shipped / "ads", dir / "ads", fs::copy_options::recursive);
    fs::copy(shipped / "strings", dir / "strings", fs::copy_options::recursive);
}

// The start's answer: the error it stops with, or "" when it would start.
std::string StartError(const std::string& root, const std::string& scenario) {
    // Only what() is kept, so the caller can compare it word for word with the check's first
    // error.
    try {
        (void)AdData::Load(root, scenario);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(AdDataTest, TheShippedDataLoadsAndPassesTheCheck) {
    // An empty list means no problem was found. The scenario argument is left out here, as it is
    // in the Load call below.
    EXPECT_TRUE(platform::ValidateAdData(ADDON_SOURCE_ASSETS).empty());
    const AdData data = AdData::Load(ADDON_SOURCE_ASSETS);
    EXPECT_FALSE(data.inventory.fullScreen.empty());
    EXPECT_FALSE(data.native.creatives.empty());
}

TEST(AdDataTest, EveryProblemNamesTheFileAndTheFieldInOneReadableLine) {
    // 1u << 20 is 1,048,576, so with "ads/" and ".png" the path has 1,048,584 characters. It names
    // no file, and a message quoting it in full would break the length limit below.
    const std::string longPath = "ads/" + std::string(1u << 20, 'p') + ".png";
    struct Case {
        const char* name;
        const char* file;  // under the asset folder, or "scenario"
        // Runs after the shipped data is copied and gets the full path of the file to spoil.
        std::function<void(const std::string& path)> make;
        // Compared as a prefix, so an entry may stop in the middle of a long value.
        const char* expected;  // after "<file>: "
    };
    // Each case has one thing wrong. The last one, for instance, is 5 MiB of spaces before "{}",
    // which is valid JSON, so only the size limit can refuse it.
    const Case cases[] = {
        {"overflow in the behaviour", "ads/behaviour.json",
         [](const std::string& p) {
             // A double ends near 1.8e308, so 1e400 is well-formed JSON that no number type here
             // can hold.
             WriteFile(p, R"({"primary": {"start": {"latencyMs": 1e400}}})");
         },
         "/primary/start/latencyMs: number overflow parsing '1e400'"},
        {"negative overflow in the inventory", "ads/inventory.json",
         [](const std::string& p) {
             WriteFile(p, R"({"fullScreen": [{"picture": -1e400}], "bannerPicture": "x.png"})");
         },
         "/fullScreen/0/picture: number overflow parsing '-1e400'"},
        {"400 digits in the native inventory", "ads/native_inventory.json",
         [](const std::string& p) {
             WriteFile(p, R"({"creatives": [{"id": )" + std::string(400, '9') + "}]}");
         },
         "/creatives/0/id: number overflow parsing '999"},
        {"overflow in the scenario", "scenario",
         [](const std::string& p) { WriteFile(p, R"({"consent": {"latencyMs": 1e400}})"); },
         "/consent/latencyMs: number overflow parsing '1e400'"},
        {"folder for the behaviour", "ads/behaviour.json",
         [](const std::string& p) {
             // The shipped file has to go first, since create_directory does not replace a file.
             fs::remove(p);
             fs::create_directory(p);
         },
         "/: is a folder, not a regular file"},
        {"folder for the native inventory", "ads/native_inventory.json",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         "/: is a folder, not a regular file"},
        {"FIFO for the scenario", "scenario",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "/: is a FIFO, not a regular file"},
        {"FIFO for the inventory", "ads/inventory.json",
         [](const std::string& p) {
             fs::remove(p);
             // mkfifo fails on an existing path, hence the remove. A failed ASSERT_EQ leaves only
             // this lambda, and the loop below carries on with the case.
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         },
         "/: is a FIFO, not a regular file"},
        {"a megabyte picture path", "ads/inventory.json",
         [&](const std::string& p) {
             // The full-screen picture is meant to be found, so that the banner's path is the
             // first problem reported.
             WriteFile(p, R"({"fullScreen": [{"picture": "ads/creatives/sky_islands.png"}],
                              "bannerPicture": ")" +
                              longPath + "\"}");
         },
         "/bannerPicture: no file ads/ppp"},
        {"a megabyte native picture path", "ads/native_inventory.json",
         [&](const std::string& p) {
             WriteFile(p, R"({"adChoicesLogo": ")" + longPath + "\", \"creatives\": []}");
         },
         "/adChoicesLogo: no file ads/ppp"},
        {"a file too large for ad data", "ads/behaviour.json",
         [](const std::string& p) { WriteFile(p, std::string(5u << 20, ' ').append("{}")); },
         "/: is larger than 4 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CopyAdAssets(dir);
        const std::string scenario = dir / "scenario.json";
        const bool isScenario = std::string(c.file) == "scenario";
        // The scenario file does not exist until this call creates it, which is why the scenario
        // cases have nothing to remove.
        c.make(isScenario ? scenario : dir / c.file);
        // Errors show a scenario by the full path it was given, but an asset by its path under the
        // asset folder.
        const std::string shown = isScenario ? scenario : c.file;

        const auto errors = platform::ValidateAdData(dir.Path(), isScenario ? scenario : "");
        ASSERT_FALSE(errors.empty()) << "the check accepts it";
        const std::string start = StartError(dir.Path(), isScenario ? scenario : "");
        // The check may list several problems, but its first must be the very text the start
        // throws.
        EXPECT_EQ(start, errors.front()) << "the check and the start differ";
        // rfind with position 0 can match only at the start, so this tests for a prefix. The
        // substr keeps a failure report short if the message is huge.
        EXPECT_EQ(start.rfind(shown + ": " + c.expected, 0), 0u) << start.substr(0, 1000);
        EXPECT_LT(start.size(), 600u) << start.substr(0, 1000);
        EXPECT_EQ(start.find('\n'), std::string::npos);
    }
}

}  // namespace
