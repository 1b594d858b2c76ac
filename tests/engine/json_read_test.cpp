// The reader builds the same document the library's own parser builds.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/json_read.h"

namespace engine {
namespace {

// Equality alone is not enough, since the library treats an integer and a float of the same value
// as equal; comparing the dumped text as well catches a number read as the wrong kind.
TEST(JsonRead, BuildsWhatTheLibraryParses) {
    const char* cases[] = {
        "null",
        "true",
        "-12",
        "18446744073709551615",
        "2.5e-3",
        R"("text with \"quotes\", \u00e9 and \ud83d\ude00")",
        "[]",
        "{}",
        R"([1, [2, [3, []]], {"a": {}}, "b", null])",
        R"({"b": 1, "a": [true, false, {"c": [{"d": "e"}]}], "e": {"f": {"g": null}}})",
        R"({"Addons": [{"Key": "a", "Icon": "i.png"}, {"Key": "b", "Screenshots": ["x", "y"]}]})",
        // Not refused: the last one given wins, as with the library.
        R"({"k": 1, "o": {"k": [1]}, "k": {"x": 2}})",
        R"([{"k": "first", "k": "second"}, {"k": [1, 2], "k": []}])",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const nlohmann::json read = ReadJsonText(text);
        EXPECT_EQ(read, nlohmann::json::parse(text));
        EXPECT_EQ(read.dump(), nlohmann::json::parse(text).dump());
    }
}

// Covers empty input, unclosed arrays and strings, a missing value or colon, a trailing comma and
// a cut-off literal. The pointer must be empty, as broken syntax is reported without a place in
// the document.
TEST(JsonRead, BrokenTextIsRefusedWithoutThePlace) {
    const char* cases[] = {"", "[1, 2", R"({"a": })", R"({"a" 1})", "[1,]", "tru", "\"open"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        try {
            ReadJsonText(text);
            ADD_FAILURE() << "accepted";
        } catch (const JsonReadError& e) {
            EXPECT_EQ(e.Pointer(), "");
            // The library starts its own messages with a tag such as
            // [json.exception.parse_error.101]; it must not reach the reader of the error.
            EXPECT_EQ(std::string(e.what()).find("[json."), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace engine
