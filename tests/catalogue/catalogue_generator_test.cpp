// The catalogue generator: its source file, checked field by field, and the shipped files it
// writes from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using RunResult = testing_support::CommandResult;

// Passes --check on each run; with empty args the generator falls back to its own default source.
RunResult RunGenerator(const std::string& args) {
    return testing_support::RunCommand(std::string(ADDON_SOURCE_DIR) +
                                       "/scripts/make-catalogue --check " + args);
}

// Parses the file afresh on each call, so a case can damage its copy without touching the next
// one. A file that cannot be opened ends in a parse exception.
json ShippedSource() {
    std::ifstream in(ADDON_SOURCE_DIR "/scripts/catalogue-source.json");
    return json::parse(in);
}

class CatalogueGeneratorTest : public ::testing::Test {
  protected:
    // Writes the text as given, so a test can pass broken JSON too. A later call in the same test
    // overwrites the file.
    RunResult RunWith(const std::string& text) {
        const fs::path path = dir / "source.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the generator reads it.
        std::ofstream(path, std::ios::binary) << text;
        return RunGenerator("--source " + path.string());
    }
    // Has to stay above dir, which is initialised from it; members are initialised in the order of
    // declaration.
    testing_support::TempDir temp{"catalogue-generator"};
    const fs::path dir = temp.Root();
};

// Drawing everything again gives the committed bytes: the images, archives and catalogue are
// reproducible and up to date with the source, and the shipped string tables match it.
TEST_F(CatalogueGeneratorTest, ShippedFilesAreWhatTheSourceGives) {
    const auto r = RunGenerator("");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// One way to damage the source. breakIt edits the parsed JSON in place, and the other two strings
// are looked for in the generator's output.
struct BrokenSource {
    const char* name;
    std::function<void(json&)> breakIt;
    const char* field;    // where the error must point
    const char* message;  // and what it must say
};

TEST_F(CatalogueGeneratorTest, BrokenSourceNamesTheField) {
    // Indexes count from zero, so addons[2] is the third entry. For a missing or unknown field the
    // expected path is that of the object around it; for a bad value it is that of the value
    // itself.
    const BrokenSource cases[] = {
        {"missing name", [](json& s) { s["addons"][2]["texts"]["ru"].erase("name"); },
         "addons[2].texts.ru", "missing field \"name\""},
        {"empty description", [](json& s) { s["addons"][0]["texts"]["en"]["description"] = ""; },
         "addons[0].texts.en.description", "non-empty string"},
        {"locale without texts", [](json& s) { s["addons"][4]["texts"].erase("en"); },
         "addons[4].texts", "missing field \"en\""},
        {"unknown scene", [](json& s) { s["addons"][1]["scene"] = "volcano"; }, "addons[1].scene",
         "unknown scene \"volcano\""},
        {"unknown kind", [](json& s) { s["addons"][1]["kind"] = "map"; }, "addons[1].kind",
         "expected one of"},
        {"key used twice", [](json& s) { s["addons"][3]["key"] = s["addons"][0]["key"]; },
         "addons[3].key", "used twice"},
        {"file outside the add-ons",
         [](json& s) { s["addons"][0]["file"] = "addons/../../outside.zip"; }, "addons[0].file",
         "does not match"},
        {"versions not a list", [](json& s) { s["addons"][0]["versions"] = "1.20.0+"; },
         "addons[0].versions", "expected a list"},
        {"two ranges in one line", [](json& s) { s["addons"][0]["versions"][0] = "1.0\n2.0"; },
         "addons[0].versions[0]", "no line breaks"},
        {"screenshot size", [](json& s) { s["addons"][0]["screenshots"][1] = json::array({960}); },
         "addons[0].screenshots[1]", "[width, height]"},
        {"tiny screenshot", [](json& s) { s["addons"][0]["screenshots"][0][1] = 2; },
         "addons[0].screenshots[0][1]", "whole number from 64"},
        {"too many screenshots",
         [](json& s) {
             // Each push adds one [960, 540] pair, not two numbers. Five more exceed the limit of
             // 4 whatever the entry had before.
             for (int i = 0; i < 5; ++i) s["addons"][5]["screenshots"].push_back({960, 540});
         },
         "addons[5].screenshots", "at most 4"},
        {"unknown field", [](json& s) { s["addons"][6]["colour"] = "#fff"; }, "addons[6]",
         "unknown field \"colour\""},
        {"page key in one locale only",
         [](json& s) { s["pageStrings"]["ru"]["AddonPages"].erase("Yes"); },
         "pageStrings.ru.AddonPages", "keys differ from \"en\": Yes"},
        {"no add-ons", [](json& s) { s["addons"] = json::array(); }, "addons",
         "at least one add-on"},
    };
    for (const auto& c : cases) {
        // The cases share one test, so the trace is what tells which of them failed; the checks
        // below are EXPECTs, so the remaining cases still run.
        SCOPED_TRACE(c.name);
        json source = ShippedSource();
        c.breakIt(source);
        const auto r = RunWith(source.dump(2));
        EXPECT_EQ(r.exitCode, 2) << r.output;
        // The text on both sides of the field pins the whole path: "addons[0].screenshots[0]: "
        // would not match an error at addons[0].screenshots[0][1].
        EXPECT_NE(r.output.find(std::string("source.json: ") + c.field + ": "), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST_F(CatalogueGeneratorTest, UnreadableSourceSaysSo) {
    // Cut off inside the list, so the text fails as JSON before there are fields to check.
    auto r = RunWith("{\"addons\": [");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("source.json: not valid JSON"), std::string::npos) << r.output;

    // Calls the generator directly because RunWith would create the file that has to be absent
    // here.
    r = RunGenerator("--source " + (dir / "missing.json").string());
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("missing.json: cannot read"), std::string::npos) << r.output;
}

}  // namespace
