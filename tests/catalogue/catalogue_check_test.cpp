// The shipped catalogue and the check that guards it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "catalogue/addon_data.h"
#include "catalogue/catalogue_check.h"
#include "catalogue/install_folders.h"
#include "catalogue/register_catalogue_types.h"
#include "engine/assets.h"
#include "engine/type_registry.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Gives each test a registry with the engine and catalogue types and an empty temporary folder
// that serves as an assets root. A test writes files there, usually starting from WriteValidFolder
// and overwriting one or two of them, and then compares the list of problems from Check.
class CatalogueCheckTest : public ::testing::Test {
  protected:
    CatalogueCheckTest() {
        engine::RegisterEngineTemplateTypes(registry);
        RegisterCatalogueTypes(registry);
        // The random number keeps test processes that run side by side out of each other's
        // folders.
        std::random_device rd;
        root = fs::temp_directory_path() / ("catalogue_check_" + std::to_string(rd()));
        fs::create_directories(root);
    }
    ~CatalogueCheckTest() override {
        std::error_code ec;
        // The overload with an error code does not throw, which matters because an exception
        // leaving a destructor would end the whole test program.
        fs::remove_all(root, ec);
    }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the next read. Opening it truncates the file, which lets a test replace one that
        // WriteValidFolder wrote.
        std::ofstream(root / path, std::ios::binary) << text;
    }
    void CopyShipped(const std::string& path) {
        fs::create_directories((root / path).parent_path());
        // Throws when the target already exists, so a path can be copied once per test.
        fs::copy_file(fs::path(ADDON_SOURCE_ASSETS) / path, root / path);
    }
    // One entry "ok" with a real icon and file and strings in two locales.
    void WriteValidFolder() {
        CopyShipped("images/catalogue/icons/sky_islands.png");
        // Two bytes are enough, because the check asks whether the file is there and not whether
        // it is an archive.
        Write("addons/ok.zip", "PK");
        Write("data/list.json", R"({"type": "AddonDataList", "Addons": [
            {"Key": "ok", "Versions": "", "Icon": "images/catalogue/icons/sky_islands.png",
             "Screenshots": [], "FileKey": "addons/ok.zip"}]})");
        for (const char* locale : {"en", "ru"}) {
            Write(std::string("strings/") + locale + ".json", R"({
                "AddonDataTable": {"okName": "OK", "okDescription": "Fine."},
                "ChoosenAddonPopUp": {"ChoosenAddon": "Open {addonName}?"},
                "AddonMoreInfoPage": {"DoYouWantInstall": "Install {addonName}?"}})");
        }
    }
    std::vector<std::string> Check(const fs::path& folder) {
        // A new library for each call reads the folder as it is now, with nothing kept from an
        // earlier call.
        engine::AssetLibrary assets(folder.string(), registry);
        return CheckCatalogues(assets);
    }

    engine::TypeRegistry registry;
    fs::path root;
};

TEST_F(CatalogueCheckTest, ShippedCatalogueIsComplete) {
    EXPECT_EQ(Check(ADDON_SOURCE_ASSETS), std::vector<std::string>{});
}

TEST_F(CatalogueCheckTest, InstallFoldersAreTheFolderPartsOfTheFileKeys) {
    // Entries a and d share "addons", which is listed once; b has no slash and gives the empty
    // string; c gives "maps/x". The path of e climbs out of the root, the FileKey of f is a number
    // and "g" is not an object, so these three add nothing.
    Write("data/list.json", R"({"type": "AddonDataList", "Addons": [
        {"Key": "a", "FileKey": "addons/a.zip"}, {"Key": "b", "FileKey": "b.zip"},
        {"Key": "c", "FileKey": "maps/x/c.zip"}, {"Key": "d", "FileKey": "addons/d.zip"},
        {"Key": "e", "FileKey": "../outside/e.zip"}, {"Key": "f", "FileKey": 5}, "g"]})");
    // A well-formed FileKey in a file of another type must not add the folder "other".
    Write("data/other.json", R"({"type": "Other", "Addons": [{"FileKey": "other/x.zip"}]})");
    engine::AssetLibrary assets(root.string(), registry);
    EXPECT_EQ(InstallFolders(assets), (std::vector<std::string>{"", "addons", "maps/x"}));
    engine::AssetLibrary shipped(ADDON_SOURCE_ASSETS, registry);
    EXPECT_EQ(InstallFolders(shipped), (std::vector<std::string>{"addons", "addons/packs"}));
}

// Guards the variety of the shipped data: entries may be changed freely as long as each of these
// cases still occurs somewhere in the list.
TEST_F(CatalogueCheckTest, ShippedCatalogueCoversTheCasesThePagesHandle) {
    engine::AssetLibrary assets(ADDON_SOURCE_ASSETS, registry);
    auto list = assets.LoadData<AddonDataList>("data/catalogue.json");
    ASSERT_GE(list->Addons.size(), 12u) << "enough rows for ad views after rows 1, 4, 7, 10";
    int withoutShots = 0, emptyVersions = 0, inSubFolder = 0, exact = 0, narrower = 0, wider = 0;
    std::set<std::string> keys;
    for (const auto& a : list->Addons) {
        keys.insert(a.Key);
        withoutShots += a.Screenshots.empty() ? 1 : 0;
        emptyVersions += a.Versions.empty() ? 1 : 0;
        // Two slashes mean a folder below the first one: "addons/packs/x.zip" counts,
        // "addons/x.zip" does not.
        inSubFolder += std::count(a.FileKey.begin(), a.FileKey.end(), '/') >= 2 ? 1 : 0;
        EXPECT_LE(a.Screenshots.size(), 4u) << a.Key;
        for (const auto& s : a.Screenshots) {
            // Each screenshot falls into exactly one of the three width counters, and the
            // comparison with 542 is exact.
            const float w = s->rect.w;
            exact += w == 542 ? 1 : 0;
            narrower += w < 542 ? 1 : 0;
            wider += w > 542 ? 1 : 0;
        }
        // Each file is a zip archive.
        std::ifstream in(fs::path(ADDON_SOURCE_ASSETS) / a.FileKey, std::ios::binary);
        // Starts as zeros, so a file that is absent or shorter than four bytes fails the
        // comparison below instead of leaving undefined content.
        char magic[4] = {};
        in.read(magic, 4);
        // The array has no terminator, so the length is given explicitly. These four bytes open
        // the first entry of a zip, so an archive without entries would fail too.
        EXPECT_EQ(std::string(magic, 4), std::string("PK\x03\x04", 4)) << a.FileKey;
    }
    // The set drops duplicates, so equal sizes mean that every key is unique. String names such as
    // "okName" are built from the key, and two entries with one key would share their texts.
    EXPECT_EQ(keys.size(), list->Addons.size());
    EXPECT_GE(withoutShots, 1);
    EXPECT_GE(emptyVersions, 1);
    EXPECT_GE(inSubFolder, 1);
    EXPECT_GE(exact, 1);
    EXPECT_GE(narrower, 1);
    EXPECT_GE(wider, 3);
}

TEST_F(CatalogueCheckTest, AValidFolderPasses) {
    WriteValidFolder();
    EXPECT_EQ(Check(root), std::vector<std::string>{});
}

TEST_F(CatalogueCheckTest, MissingFileUnreadableImageAndMissingStringsAreNamed) {
    WriteValidFolder();
    Write("images/broken.png", "not a picture");
    // The entry "ok" keeps its strings but loses its file and gains a bad image, while "nameless"
    // has good files and no strings, so each problem has a single cause.
    Write("data/list.json", R"({"type": "AddonDataList", "Addons": [
        {"Key": "ok", "Versions": "", "Icon": "images/catalogue/icons/sky_islands.png",
         "Screenshots": ["images/broken.png"], "FileKey": "addons/missing.zip"},
        {"Key": "nameless", "Versions": "", "Icon": "images/catalogue/icons/sky_islands.png",
         "Screenshots": [], "FileKey": "addons/ok.zip"}]})");
    // The first message lacks the placeholder and the whole AddonMoreInfoPage table is left out,
    // which gives two different complaints.
    Write("strings/ru.json", R"({
        "AddonDataTable": {"okName": "OK", "okDescription": "Fine."},
        "ChoosenAddonPopUp": {"ChoosenAddon": "Open?"}})");
    const auto problems = Check(root);
    const std::vector<std::string> expected = {
        "data/list.json: /Addons/0/FileKey (entry 'ok'): no packaged file 'addons/missing.zip'",
        "data/list.json: /Addons/0/Screenshots/0 (entry 'ok'): unreadable image",
        "strings/en.json: /AddonDataTable/namelessName: missing for catalogue entry 'nameless' "
        "of data/list.json",
        "strings/en.json: /AddonDataTable/namelessDescription: missing for catalogue entry "
        "'nameless' of data/list.json",
        "strings/ru.json: /AddonDataTable/namelessName: missing for catalogue entry 'nameless' "
        "of data/list.json",
        "strings/ru.json: /AddonDataTable/namelessDescription: missing for catalogue entry "
        "'nameless' of data/list.json",
        "strings/ru.json: /ChoosenAddonPopUp/ChoosenAddon: the message does not use {addonName}",
        "strings/ru.json: /AddonMoreInfoPage/DoYouWantInstall: missing message",
    };
    // Compares text and order: two problems from the list, two from en and four from ru make
    // eight. Rewording a message or visiting the files in another order fails here.
    EXPECT_EQ(problems, expected);
}

TEST_F(CatalogueCheckTest, AMessageFormattedWithTheNameMustBeAValidPattern) {
    WriteValidFolder();
    // The name has an apostrophe and an unclosed brace and still passes. The message does use
    // {addonName}, so its only problem is the open brace at the end.
    Write("strings/ru.json", R"({
        "AddonDataTable": {"okName": "It's {OK", "okDescription": "Fine."},
        "ChoosenAddonPopUp": {"ChoosenAddon": "Open {addonName}? {"},
        "AddonMoreInfoPage": {"DoYouWantInstall": "Install {addonName}?"}})");
    EXPECT_EQ(Check(root),
              std::vector<std::string>{"strings/ru.json: /ChoosenAddonPopUp/ChoosenAddon: not a "
                                       "valid message pattern"})
        << "names are shown as written; only the messages are formatted";
}

TEST_F(CatalogueCheckTest, DataFilesOfOtherTypesAreLeftToTheirOwnChecks) {
    WriteValidFolder();
    Write("data/other.json", R"({"type": "SomethingElse"})");
    // This file cannot be parsed, so it has no type to recognise and is passed over without a
    // problem.
    Write("data/broken.json", "{ not json");
    EXPECT_EQ(Check(root), std::vector<std::string>{});
}

}  // namespace
}  // namespace app
