// The installer page's template: an empty object path where a part of the page is meant is
// refused by the check, naming file and field; the optional file location may be left out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/check_assets.h"
#include "engine/type_registry.h"
#include "register_all_types.h"

namespace {

namespace fs = std::filesystem;
// Each test copies the shipped assets into a temporary folder of its own, blanks one field of the
// installer page's template there and runs the asset check over the whole copy. The source assets
// stay untouched, and the blanked field is the only difference, so an error can be put down to it.
// SetUp makes the folder and registers the types that the check is given.
const char* const kTemplate = "templates/catalogue/addon_installer.json";

// The shipped assets with the installer page's `field` set to "".
class InstallerTemplateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("installer-template-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::copy(ADDON_SOURCE_ASSETS, root, fs::copy_options::recursive);
        app::RegisterAllTypes(registry);
    }
    void TearDown() override { fs::remove_all(root); }

    std::vector<std::string> CheckWithEmpty(const std::string& field) {
        std::ifstream in(root / kTemplate);
        nlohmann::json page = nlohmann::json::parse(in);
        bool found = false;
        for (auto& component : page["components"]) {
            if (component.contains(field)) {
                component[field] = "";
                found = true;
            }
        }
        // If the template lost the field, nothing would be blanked and a clean result would prove
        // nothing.
        EXPECT_TRUE(found) << field;
        // The temporary stream closes at the end of this statement, so the check below reads the
        // finished file.
        std::ofstream(root / kTemplate) << page.dump(2);
        return engine::ValidateAssets(root.string(), registry);
    }

    fs::path root;
    engine::TypeRegistry registry;
};

TEST_F(InstallerTemplateTest, AnEmptyPathForAPartOfThePageIsRefusedNamingFileAndField) {
    for (const char* field : {"downloadingText", "installedText", "openAddonButton"}) {
        SCOPED_TRACE(field);
        // SetUp runs once for the whole loop. Without a fresh copy the second field would be
        // checked with the first still blank, giving two errors instead of one.
        fs::remove_all(root);
        fs::copy(ADDON_SOURCE_ASSETS, root, fs::copy_options::recursive);
        const auto errors = CheckWithEmpty(field);
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "accepted" : errors.front());
        EXPECT_EQ(
            errors.front().rfind(
                std::string(kTemplate) + ": /components/1/" + field + ": an empty object path", 0),
            0u)
            << errors.front();
    }
}

TEST_F(InstallerTemplateTest, AnEmptyPathForTheOptionalFileLocationLeavesItOut) {
    const auto errors = CheckWithEmpty("fileLocation");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
