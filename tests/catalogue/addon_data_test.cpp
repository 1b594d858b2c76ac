/*
 * Checks the catalogue's data layer without any page: the static holders of the current entry and
 * file path, the key and file-key helpers, and the reading of a catalogue from JSON. The loading
 * tests share a fixture that writes a JSON file into a temporary tree and reads it through an
 * AssetLibrary, whose registry must know the catalogue types first. Problems take one of two ways
 * out. A bad entry is left out, recorded in SkippedEntries and logged once, while a problem of the
 * whole file throws a TemplateError and yields no list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalogue/addon_data.h"
#include "engine/assets.h"
#include "engine/errors.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using namespace app;

// The holders are reached through static calls, so their values outlive a test. The reset at the
// start removes what an earlier test stored, and the one at the end keeps this entry and path out
// of later tests. A null entry or an empty path leaves the stored value as it was.
TEST(CatalogueHolders, WritesOfNoneOrEmptyAreIgnored) {
    CurrentAddonContainer::ResetForTests();
    CurrentAddonPathToFileContainer::ResetForTests();
    EXPECT_EQ(CurrentAddonContainer::CurrentAddon(), nullptr);
    EXPECT_FALSE(CurrentAddonPathToFileContainer::HasPath());

    auto a = std::make_shared<AddonData>();
    a->Key = "a";
    CurrentAddonContainer::SetCurrentAddon(a);
    CurrentAddonContainer::SetCurrentAddon(nullptr);
    EXPECT_EQ(CurrentAddonContainer::CurrentAddon(), a);

    CurrentAddonPathToFileContainer::SetPathToFile("/data/a.zip");
    CurrentAddonPathToFileContainer::SetPathToFile("");
    EXPECT_EQ(CurrentAddonPathToFileContainer::PathToFile(), "/data/a.zip");
    // A second real path must replace the first. Without this step, a holder that kept its first
    // value for good would pass as well.
    CurrentAddonPathToFileContainer::SetPathToFile("/data/b.zip");
    EXPECT_EQ(CurrentAddonPathToFileContainer::PathToFile(), "/data/b.zip");
    CurrentAddonContainer::ResetForTests();
    CurrentAddonPathToFileContainer::ResetForTests();
}

// The suffix follows the key directly, "abc" giving "abcName". The page tests look up keys of the
// same form, such as "sky_islandsDescription", so a separator added here would miss those table
// rows.
TEST(CatalogueModel, KeySchemeAppendsSuffixesWithoutSeparator) {
    AddonData a;
    a.Key = "abc";
    EXPECT_EQ(NameKey(a), "abcName");
    EXPECT_EQ(DescriptionKey(a), "abcDescription");
}

// FileKeyProblem returns an empty text for a usable key and the reason otherwise. The rule is
// stricter than the final location: "maps/./x.zip" would still end up inside the folder but is
// refused for its "." part. "maps/../../x.zip" goes down one level and up two, so it would end
// outside.
TEST(CatalogueModel, FileKeyMustStayInsideTheDataDirectory) {
    struct Case {
        const char* key;
        bool ok;
    } cases[] = {
        {"castle.zip", true},
        {"maps/castle.zip", true},
        {"a/b/c.addon", true},
        {"", false},
        {"/etc/passwd", false},
        {"../outside.zip", false},
        {"maps/../../x.zip", false},
        {"maps/./x.zip", false},
        {"maps/", false},
        {"maps\\x.zip", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileKeyProblem(c.key).empty(), c.ok) << c.key << ": " << FileKeyProblem(c.key);
    }
}

// Gives each test a fresh tree with one icon and a registry of its own. A test writes its JSON
// first and only then creates an AssetLibrary on the tree.
class CatalogueLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process share the name, which works because TearDown removes the tree before the next
        // SetUp.
        root = fs::temp_directory_path() / ("catalogue-test-" + std::to_string(::getpid()));
        fs::create_directories(root / "data");
        fs::create_directories(root / "images");
        // The catalogue load needs the image file to exist but not to hold a picture, so plain
        // text is enough. A path with no file behind it gets the entry refused.
        std::ofstream(root / "images/icon.png") << "not decoded in this test";
        // The JSON names its type as the string "AddonDataList", so the types have to be
        // registered before a library loads the file.
        RegisterCatalogueModelTypes(registry);
    }
    void TearDown() override { fs::remove_all(root); }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // loader opens it. Opening also truncates the file, which lets a loop write case after case to
    // the same path.
    void Write(const std::string& json) { std::ofstream(root / "data/catalogue.json") << json; }
    // Returns the message of a TemplateError, or an empty text when the load succeeds. Another
    // exception type is not caught here and fails the calling test.
    std::string LoadError() {
        engine::AssetLibrary assets(root.string(), registry);
        try {
            assets.LoadDataAsset("data/catalogue.json");
        } catch (const engine::TemplateError& e) {
            return e.what();
        }
        return {};
    }
    fs::path root;
    engine::TypeRegistry registry;
};

TEST_F(CatalogueLoad, GoodCatalogueLoadsInOrderAndSharesEntries) {
    Write(R"({"type": "AddonDataList", "Addons": [
        {"Key": "castle", "Versions": "", "Icon": "images/icon.png", "Screenshots": [],
         "FileKey": "castle.zip"},
        {"Key": "ship", "Versions": "1.20\n1.21", "Icon": "images/icon.png",
         "Screenshots": ["images/icon.png"], "FileKey": "maps/ship.zip"}]})");
    engine::AssetLibrary assets(root.string(), registry);
    auto list = assets.LoadData<AddonDataList>("data/catalogue.json");
    ASSERT_EQ(list->Addons.size(), 2u);
    EXPECT_EQ(list->Addons[1].Key, "ship");
    EXPECT_EQ(list->Addons[1].Screenshots.size(), 1u);
    // The entry is read after the test gives up its own reference to the list, so the pointer must
    // not depend on the caller holding on to it.
    auto entry = AddonDataList::Entry(list, 1);
    list.reset();
    EXPECT_EQ(entry->FileKey, "maps/ship.zip") << "the entry keeps its list alive";
}

// Each bad entry is placed at index 1 between two good ones. That "last" survives shows that
// loading goes on after the refusal, and the index in the message is the position in the JSON, not
// in the resulting list.
TEST_F(CatalogueLoad, ABadEntryIsSkippedWithOneLineNamingTheEntryAndTheField) {
    // Size and Sha256 belong together: with only one of them the entry is refused and the message
    // points at the absent field, so a lone Size is reported under /Sha256. A field of the wrong
    // JSON type also costs only its entry. For a value that is no object, the field is empty and
    // the message stops at /Addons/1.
    struct Case {
        const char* entry;
        const char* field;  // the pointer the line names, after the entry's index
        const char* problem;
    } cases[] = {
        {R"({"Key": "x", "Icon": "images/icon.png", "FileKey": "../x.zip"})", "/FileKey",
         "leaves its folder"},
        {R"({"Key": "x", "Icon": "images/icon.png", "FileKey": "/abs.zip"})", "/FileKey",
         "not a relative path"},
        {R"({"Key": "x", "Icon": "images/icon.png", "FileKey": ""})", "/FileKey", "is empty"},
        {R"({"Key": "x", "FileKey": "x.zip"})", "/Icon", "no icon"},
        {R"({"Key": "", "Icon": "images/icon.png", "FileKey": "x.zip"})", "/Key", "is empty"},
        {R"({"Key": "x", "Icon": "images/missing.png", "FileKey": "x.zip"})", "/Icon",
         "missing.png"},
        {R"({"Key": "x", "Icon": "images/icon.png", "Screenshots": ["images/gone.png"],
             "FileKey": "x.zip"})",
         "/Screenshots/0", "gone.png"},
        {R"({"Key": "x", "Icon": "images/icon.png", "Screenshots": [null], "FileKey": "x.zip"})",
         "/Screenshots/0", "empty screenshot"},
        {R"({"Key": "good", "Icon": "images/icon.png", "FileKey": "y.zip"})", "/Key", "used twice"},
        {R"({"Key": "x", "Icon": 5, "FileKey": "x.zip"})", "/Icon", "expected"},
        {R"("not an entry")", "", "expected"},
        {R"({"Key": "x", "Icon": "images/icon.png", "FileKey": "x.zip", "Size": 3,
             "Sha256": "ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789"})",
         "/Sha256", "64 lowercase hex"},
        {R"({"Key": "x", "Icon": "images/icon.png", "FileKey": "x.zip", "Size": 3,
             "Sha256": "abc"})",
         "/Sha256", "64 lowercase hex"},
        {R"({"Key": "x", "Icon": "images/icon.png", "FileKey": "x.zip", "Size": 3})", "/Sha256",
         "is missing"},
        {R"({"Key": "x", "Icon": "images/icon.png", "FileKey": "x.zip",
             "Sha256": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"})",
         "/Size", "is missing"},
        {R"({"Key": "x", "Icon": "images/icon.png", "FileKey": "x.zip", "Size": -2,
             "Sha256": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"})",
         "/Size", "is negative"},
        {R"({"Key": "x", "Icon": "images/icon.png", "FileKey": "x.zip", "Size": 4294967297,
             "Sha256": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"})",
         "/Size", "above the limit"},
        {R"({"Key": "x", "Icon": "images/icon.png", "FileKey": "x.zip", "Size": "3",
             "Sha256": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"})",
         "/Size", "expected"},
    };
    // This entry comes first in the array, so the case that uses the key "good" again is the later
    // one, and the later one is dropped.
    const std::string good =
        R"({"Key": "good", "Versions": "", "Icon": "images/icon.png", "FileKey": "good.zip"})";
    const std::string last =
        R"({"Key": "last", "Versions": "", "Icon": "images/icon.png", "FileKey": "last.zip"})";
    for (const auto& c : cases) {
        // Names the entry in a failure message. The ASSERT lines below leave the whole test, so
        // the cases after a failed one do not run.
        SCOPED_TRACE(c.entry);
        Write(R"({"type": "AddonDataList", "Addons": [)" + good + "," + c.entry + "," + last +
              "]}");
        // Has to exist before the load to catch its messages. A new sink in each round makes the
        // count of one error below apply to this case alone.
        engine::ScopedLogSink log;
        engine::AssetLibrary assets(root.string(), registry);
        // Declared outside the macro because ASSERT_NO_THROW runs its statement in an inner block,
        // where a variable declared there would end.
        std::shared_ptr<AddonDataList> list;
        ASSERT_NO_THROW(list = assets.LoadData<AddonDataList>("data/catalogue.json"));
        ASSERT_EQ(list->Addons.size(), 2u);
        EXPECT_EQ(list->Addons[0].Key, "good");
        EXPECT_EQ(list->Addons[1].Key, "last");

        ASSERT_EQ(list->SkippedEntries.size(), 1u);
        const std::string& line = list->SkippedEntries[0];
        const std::string where = std::string("data/catalogue.json: /Addons/1") + c.field;
        // rfind with position 0 can match only at the start, so a result of 0 means the line
        // begins with the prefix, for example "data/catalogue.json: /Addons/1/FileKey".
        EXPECT_EQ(line.rfind(where, 0), 0u) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
        const auto errors = log->Messages(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(line), std::string::npos) << errors[0];
    }
}

// An entry with neither Size nor Sha256 is valid. Entries b and c lack both, so they are counted
// together in one info message, "2 entries", instead of producing one message each.
TEST_F(CatalogueLoad, ChecksumsAreReadAndEntriesWithoutThemStillLoadWithOneLine) {
    Write(R"({"type": "AddonDataList", "Addons": [
        {"Key": "a", "Icon": "images/icon.png", "FileKey": "a.zip", "Size": 0,
         "Sha256": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"Key": "b", "Icon": "images/icon.png", "FileKey": "b.zip"},
        {"Key": "c", "Icon": "images/icon.png", "FileKey": "c.zip"}]})");
    engine::ScopedLogSink log;
    engine::AssetLibrary assets(root.string(), registry);
    auto list = assets.LoadData<AddonDataList>("data/catalogue.json");
    ASSERT_EQ(list->Addons.size(), 3u);
    EXPECT_TRUE(list->Addons[0].HasChecksum());
    // Zero is a real size and still counts as having a checksum. The value for "not given" is -1,
    // checked on the second entry below.
    EXPECT_EQ(list->Addons[0].Size, 0);
    EXPECT_EQ(list->Addons[0].Sha256,
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_FALSE(list->Addons[1].HasChecksum());
    EXPECT_EQ(list->Addons[1].Size, -1);
    std::vector<std::string> unchecked;
    for (const auto& line : log->Messages(engine::LogLevel::Info)) {
        if (line.find("installed unchecked") != std::string::npos) unchecked.push_back(line);
    }
    ASSERT_EQ(unchecked.size(), 1u) << "one line for the whole catalogue";
    EXPECT_NE(unchecked[0].find("2 entries"), std::string::npos) << unchecked[0];
}

// Pins the full text of a message, where the table test above checks only its start and a
// fragment. Refusing the only entry leaves an empty list, not a failed load.
TEST_F(CatalogueLoad, TheEntryIsNamedByItsKey) {
    Write(R"({"type": "AddonDataList", "Addons": [
        {"Key": "castle", "Icon": "images/none.png", "FileKey": "castle.zip"}]})");
    engine::ScopedLogSink log;
    engine::AssetLibrary assets(root.string(), registry);
    auto list = assets.LoadData<AddonDataList>("data/catalogue.json");
    EXPECT_TRUE(list->Addons.empty());
    ASSERT_EQ(list->SkippedEntries.size(), 1u);
    EXPECT_EQ(
        list->SkippedEntries[0],
        "data/catalogue.json: /Addons/0/Icon (entry 'castle'): missing file 'images/none.png'");
}

TEST_F(CatalogueLoad, AWholeFileProblemStillRefusesTheCatalogue) {
    // Four levels already surround this text: the root object, Addons, the entry and Screenshots.
    // With 253 more the depth is 257, and with the 252 used further down it is 256, which is still
    // read.
    const std::string deep = std::string(253, '[') + std::string(253, ']');
    struct Case {
        std::string json;
        const char* fragment;
    } cases[] = {
        {R"({"type": "AddonDataList", "Addons": {}})", "/Addons: "},
        {R"({"type": "AddonDataList", "Addons": [)", "invalid JSON"},
        // Nested one level over the limit inside an entry: the file is not read at all.
        {R"({"type": "AddonDataList", "Addons": [{"Key": "x", "Screenshots": [)" + deep + "]}]}",
         "/Addons/0/Screenshots/0/0"},
    };
    for (const auto& c : cases) {
        Write(c.json);
        const std::string error = LoadError();
        // LoadError returns an empty text on success, so a case that loads by mistake fails here
        // too.
        EXPECT_NE(error.find("catalogue.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
    // At the limit the entry is read, refused alone.
    const std::string atLimit = std::string(252, '[') + std::string(252, ']');
    Write(R"({"type": "AddonDataList", "Addons": [{"Key": "x", "Screenshots": [)" + atLimit +
          "]}]}");
    engine::AssetLibrary assets(root.string(), registry);
    auto list = assets.LoadData<AddonDataList>("data/catalogue.json");
    // The entry has no Icon or FileKey either, so what counts is that the load returns a list at
    // all instead of throwing.
    EXPECT_TRUE(list->Addons.empty());
    EXPECT_EQ(list->SkippedEntries.size(), 1u);
}

}  // namespace
