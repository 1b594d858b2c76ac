/*
 * Checks that authored JSON nested too deeply, holding numbers that do not fit their field, or
 * giving a key twice is refused with a message made of the file, a JSON pointer and the cause. A
 * test writes files into the temporary folder of its Fixture, builds an AssetLibrary over that
 * folder and the fixture's registry, and puts a TemplateLibrary on top where templates are needed.
 * Loading throws TemplateError, whose text is kept in a string that stays empty when the load
 * succeeds.
 */
#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/check_assets.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/template.h"
#include "engine/type_registry.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// The expected message below spells out 256 as text, so the two must change together, and both
// must agree with the limit the loader applies.
constexpr int kLimit = 256;

class Mark : public Component {};

// One field for each kind of target tested for range: int elements, a float, the parts of a vector
// and a 16-bit unsigned integer. The names given in Describe are the JSON keys, and so the
// pointers in the errors.
class Numbers : public DataAsset {
  public:
    std::vector<int> numbers;
    float size = 0;
    glm::vec2 offset{0.0f};
    std::uint16_t small = 0;
    static void Describe(TypeDescription<Numbers>& d) {
        d.Field("numbers", &Numbers::numbers)
            .Field("size", &Numbers::size)
            .Field("offset", &Numbers::offset)
            .Field("small", &Numbers::small);
    }
};

// A template whose JSON is exactly `depth` levels deep: objects nested through "children",
// the innermost one holding an empty "components" list when that makes the count even.
std::string NestedTemplate(int depth, std::string* deepestPointer) {
    // Each pair adds two levels, an object and its array, and the innermost object adds one. Depth
    // 256 gives 127 pairs: 254 levels, plus the object, plus its components list. Depth 257 gives
    // 128 pairs and a bare object, 256 + 1.
    const int levels = (depth - 1) / 2;  // {"children": [ ... ]} pairs
    const bool withList = depth % 2 == 0;
    std::string text, pointer;
    for (int i = 0; i < levels; ++i) {
        text += R"({"name": "n", "children": [)";
        pointer += "/children/0";
    }
    text += withList ? R"({"components": []})" : "{}";
    if (withList) pointer += "/components";
    for (int i = 0; i < levels; ++i) text += "]}";
    if (deepestPointer) *deepestPointer = pointer;
    return text;
}

std::string NestedArrays(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Tests declare the libraries after the fixture, so they are destroyed before the folder and the
// registry they were built from.
struct Fixture {
    testing_support::TempDir folder;
    TypeRegistry registry;
    Fixture() {
        registry.RegisterComponent<Mark>("Mark");
        registry.RegisterDataAsset<Numbers>("Numbers");
    }
};

TEST(JsonDepthTest, ATemplateAtTheLimitLoadsAndOpens) {
    Fixture f;
    f.folder.Write("templates/deep.json", NestedTemplate(kLimit, nullptr));
    AssetLibrary assets(f.folder.Path(), f.registry);
    TemplateLibrary templates(assets);
    Scene scene;
    SceneObject& root = Instantiate(scene, templates.Get("deep.json"));
    int depth = 1;
    // There is one child per level, so following the first child walks the whole chain. The root
    // counts as 1 and the 127 pairs at depth 256 add one object each, which makes 128.
    for (const SceneObject* o = &root; !o->Children().empty(); o = o->Children().front().get())
        ++depth;
    EXPECT_EQ(depth, (kLimit - 1) / 2 + 1);
    scene.Destroy(root);
}

struct OverDeep {
    const char* name;
    std::string file;
    std::string text;
    std::string pointer;  // where the message must point
};

void PrintTo(const OverDeep& c, std::ostream* os) {
    *os << c.name;
}

std::vector<OverDeep> OverDeepCases() {
    std::string pointer;
    std::string oneOver = NestedTemplate(kLimit + 1, &pointer);
    // Shares the pointer of the 257-level template: reading must stop at the first level past the
    // limit, so the place reported does not depend on how much deeper the text goes.
    std::string far = NestedTemplate(20001, nullptr);
    std::string arraysPointer;
    // The outer object is level 1 and the numbers array level 2, so 256 nested arrays reach level
    // 257. The innermost of them sits 255 steps of "/0" below /numbers, hence a loop from 1 to
    // 255.
    for (int i = 1; i < kLimit; ++i) arraysPointer += "/0";
    return {
        {"TemplateOneOver", "templates/t.json", oneOver, pointer},
        {"TemplateTwentyThousand", "templates/t.json", far, pointer},
        {"DataAssetOneOver", "data/d.json",
         R"({"type": "Numbers", "numbers": )" + NestedArrays(kLimit) + "}",
         "/numbers" + arraysPointer},
        {"DataAssetHundredThousand", "data/d.json",
         R"({"type": "Numbers", "numbers": )" + NestedArrays(100000) + "}",
         "/numbers" + arraysPointer},
    };
}

class OverDeepTest : public ::testing::TestWithParam<OverDeep> {};

TEST_P(OverDeepTest, IsAnErrorNamingTheFileAndThePointer) {
    const OverDeep& c = GetParam();
    Fixture f;
    f.folder.Write(c.file, c.text);
    AssetLibrary assets(f.folder.Path(), f.registry);
    TemplateLibrary templates(assets);
    std::string message;
    try {
        // Templates are loaded by a name relative to the templates folder, data assets by a path
        // from the asset root, though the message names both from the root.
        if (c.file.rfind("templates/", 0) == 0) {
            (void)templates.Load("t.json");
        } else {
            (void)assets.LoadDataAsset(c.file);
        }
    } catch (const TemplateError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, c.file + ": " + c.pointer + ": nested deeper than 256 levels");

    // --check-assets reports the same line instead of crashing.
    const auto errors = ValidateAssets(f.folder.Path(), f.registry);
    // Stops the test here on a wrong count, since the next line indexes the first element.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0], message);
}

INSTANTIATE_TEST_SUITE_P(Table, OverDeepTest, ::testing::ValuesIn(OverDeepCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AuthoredJsonTest, NumbersOutOfRangeForTheirFieldAreRefused) {
    struct Case {
        const char* fields;
        const char* expected;  // "" when the file loads
    };
    // A float ends near 3.4028e38, so 3.4e38 fits and 3.4e39 does not; 65535 is the largest 16-bit
    // value. 18446744073709551615 is 2^64 - 1, which an unsigned 64-bit number holds but an int
    // does not. 1e400 is beyond a double, so parsing itself fails.
    const Case cases[] = {
        {R"("size": 3.4e39)", "data/d.json: /size: the number 3.4e+39 is out of range"},
        {R"("size": -3.4e39)", "data/d.json: /size: the number -3.4e+39 is out of range"},
        {R"("size": 3.4e38)", ""},
        {R"("offset": [1, 1e39])", "data/d.json: /offset/1: the number 1e+39 is out of range"},
        {R"("numbers": [18446744073709551615])",
         "data/d.json: /numbers/0: the number "
         "18446744073709551615 is out of range"},
        {R"("small": 65536)", "data/d.json: /small: the number 65536 is out of range"},
        {R"("small": 65535)", ""},
        // Too large for any number: refused where it stands.
        {R"("size": 1e400)", "data/d.json: /size: number overflow parsing '1e400'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // A new folder for each case, because they all write the same data/d.json.
        Fixture f;
        f.folder.Write("data/d.json", std::string(R"({"type": "Numbers", )") + c.fields + "}");
        AssetLibrary assets(f.folder.Path(), f.registry);
        std::string message;
        try {
            (void)assets.LoadDataAsset("data/d.json");
        } catch (const TemplateError& e) {
            message = e.what();
        }
        if (*c.expected == '\0') {
            EXPECT_EQ(message, "");
        } else {
            // Searching backwards from position 0 can match at the start alone, so this is a
            // prefix test: the message may go on after the expected words.
            EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
        }
    }
}

TEST(AuthoredJsonTest, AKeyGivenTwiceIsRefusedNamingItsPlace) {
    Fixture f;
    // A whole components list, with an object inside it, stands between the two names, so the keys
    // seen in the outer object must be remembered while inner objects are read.
    f.folder.Write("templates/t.json", R"({"name": "a", "children": [
        {"name": "b", "components": [{"type": "Mark"}], "name": "c"}]})");
    f.folder.Write("data/d.json", R"({"type": "Numbers", "numbers": [1], "numbers": [2]})");
    f.folder.Write("data/ok.json", R"({"type": "Numbers", "numbers": [1], "x": {"numbers": 2}})");
    AssetLibrary assets(f.folder.Path(), f.registry);
    TemplateLibrary templates(assets);
    std::string message;
    try {
        (void)templates.Load("t.json");
    } catch (const TemplateError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "templates/t.json: /children/0/name: the key \"name\" is given twice");
    // Cleared so that the first error cannot stand in for a second one that was not thrown.
    message.clear();
    try {
        (void)assets.LoadDataAsset("data/d.json");
    } catch (const TemplateError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "data/d.json: /numbers: the key \"numbers\" is given twice");
    // The same key in different objects is no duplicate (the unknown "x" is refused for itself).
    try {
        (void)assets.LoadDataAsset("data/ok.json");
    } catch (const TemplateError& e) {
        EXPECT_EQ(std::string(e.what()).find("given twice"), std::string::npos) << e.what();
    }
}

}  // namespace
