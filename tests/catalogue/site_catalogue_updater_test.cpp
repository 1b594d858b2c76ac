// The site catalogue's worker, run without a network: what it leaves in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "catalogue/site_catalogue_updater.h"
#include "engine/assets.h"
#include "engine/container.h"
#include "engine/type_registry.h"
#include "loading/file_loader.h"
#include "platform/desktop/desktop_analytics.h"
#include "platform/desktop/desktop_localization.h"
#include "platform/files/desktop_file_system.h"
#include "platform/files/desktop_settings_store.h"
#include "platform/web/desktop_web_request.h"
#include "register_all_types.h"
#include "support/temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// 64 characters is the length of a SHA-256 written in hex. The saved "reef" entry carries this
// hash, and no entry carries the one below.
const std::string kSha(64, 'c');
const std::string kOldSha(64, 'd');

// Makes the parent folders first, because an ofstream does not create them. The stream is a
// temporary, so it is flushed and closed before the function returns.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The parts of a download whose entry's file changed, or whose entry left the catalogue, go
// once the worker knows the catalogue; the part the saved entry may continue stays.
TEST(SiteCatalogueUpdater, RemovesPartsNoEntryOfTheKnownCatalogueContinues) {
    testing_support::TempDir temp{"site-updater"};
    const fs::path data = temp.Root() / "data";
    const fs::path downloads = data / kPartialDownloadsFolder;
    const std::string assetsDir = ADDON_SOURCE_ASSETS;
    // "reef" carries a hash and "plain" has none, so the part to keep for "plain" is the one named
    // with kUncheckedPartHash.
    const json saved = {
        {"Site", {{"Url", "http://127.0.0.1:9/"}, {"SavedAt", "2026-12-31"}}},
        {"Images", json::object()},
        {"Strings", json::object()},
        {"Addons", json::array({{{"Key", "reef"}, {"FileKey", "addons/reef.zip"}, {"Sha256", kSha}},
                                {{"Key", "plain"}, {"FileKey", "addons/plain.zip"}}})}};
    Write(data / kSavedSiteCatalogue, saved.dump());
    // A part is kept only when both its file key and its hash fit a saved entry, and an .etag file
    // shares the fate of its part. The "plain" part under kSha goes because that entry names no
    // hash.
    const struct {
        std::string name;
        bool kept;
    } cases[] = {
        {PartialDownloadName("addons/reef.zip", kSha), true},
        {PartialDownloadName("addons/reef.zip", kSha) + ".etag", true},
        {PartialDownloadName("addons/plain.zip", kUncheckedPartHash), true},
        {PartialDownloadName("addons/reef.zip", kOldSha), false},
        {PartialDownloadName("addons/reef.zip", kOldSha) + ".etag", false},
        {PartialDownloadName("addons/plain.zip", kSha), false},
        {PartialDownloadName("addons/gone.zip", kSha), false},
    };
    // The parts must be on disk before the updater starts, or there would be nothing for the
    // worker to remove.
    for (const auto& c : cases) Write(downloads / c.name, "part");

    platform::DesktopFileSystem files;
    platform::DesktopSettingsStore settings(temp.Root().string());
    platform::DesktopLocalization localization(assetsDir + "/strings", settings);
    platform::DesktopAnalytics analytics(temp.Root().string());
    platform::DesktopWebRequestFactory requests(assetsDir);
    engine::TypeRegistry registry;
    RegisterAllTypes(registry);
    engine::AssetLibrary assets(assetsDir, registry);
    engine::Container container;
    {
        // The updater lives in an inner block, so it is destroyed before the services it was
        // given.
        SiteCatalogueUpdater updater({"http://127.0.0.1:9/", data.string(), {}, {"en"}}, requests,
                                     files, analytics, localization, assets, container, nullptr);
        updater.Start(false);
        // An assertion, so the test ends here if no answer comes within 60 seconds. The answer
        // expected is Unreachable, which leaves the saved catalogue as the one to judge the parts
        // by.
        ASSERT_TRUE(updater.WaitForAnswer(std::chrono::seconds(60)));
        EXPECT_EQ(updater.Check(), SiteCheck::Unreachable);
        updater.Stop();  // the worker has ended: whatever it removes is gone
    }
    for (const auto& c : cases) EXPECT_EQ(fs::exists(downloads / c.name), c.kept) << c.name;
}

}  // namespace
}  // namespace app
