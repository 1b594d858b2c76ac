#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalogue/addon_data.h"
#include "engine/assets.h"
#include "engine/errors.h"

namespace {

namespace fs = std::filesystem;
using namespace app;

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
    CurrentAddonPathToFileContainer::SetPathToFile("/data/b.zip");
    EXPECT_EQ(CurrentAddonPathToFileContainer::PathToFile(), "/data/b.zip");
    CurrentAddonContainer::ResetForTests();
    CurrentAddonPathToFileContainer::ResetForTests();
}

TEST(CatalogueModel, KeySchemeAppendsSuffixesWithoutSeparator) {
    AddonData a;
    a.Key = "abc";
    EXPECT_EQ(NameKey(a), "abcName");
    EXPECT_EQ(DescriptionKey(a), "abcDescription");
}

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

class CatalogueLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("catalogue-test-" + std::to_string(::getpid()));
        fs::create_directories(root / "data");
        fs::create_directories(root / "images");
        std::ofstream(root / "images/icon.png") << "not decoded in this test";
        RegisterCatalogueModelTypes(registry);
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& json) { std::ofstream(root / "data/catalogue.json") << json; }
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
    auto entry = AddonDataList::Entry(list, 1);
    list.reset();
    EXPECT_EQ(entry->FileKey, "maps/ship.zip") << "the entry keeps its list alive";
}

TEST_F(CatalogueLoad, BadEntriesNameTheEntryAndTheField) {
    struct Case {
        const char* entry;
        const char* fragment;
    } cases[] = {
        {R"({"Key": "x", "Icon": "images/icon.png", "FileKey": "../x.zip"})", "/Addons/0/FileKey"},
        {R"({"Key": "x", "Icon": "images/icon.png", "FileKey": "/abs.zip"})",
         "not a relative path"},
        {R"({"Key": "x", "Icon": "images/icon.png", "FileKey": ""})", "is empty"},
        {R"({"Key": "x", "FileKey": "x.zip"})", "/Addons/0/Icon"},
        {R"({"Key": "", "Icon": "images/icon.png", "FileKey": "x.zip"})", "/Addons/0/Key"},
        {R"({"Key": "x", "Icon": "images/missing.png", "FileKey": "x.zip"})", "missing.png"},
    };
    for (const auto& c : cases) {
        Write(std::string(R"({"type": "AddonDataList", "Addons": [)") + c.entry + "]}");
        const std::string error = LoadError();
        EXPECT_NE(error.find("catalogue.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.entry << " -> " << error;
    }
}

}  // namespace
