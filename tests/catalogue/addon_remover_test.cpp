// Removing an installed add-on's file from a real folder: only a regular file inside the
// add-on folder goes; keys that leave it, links, folders and read-only folders are refused
// with their reason, and every attempt is an analytics event.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "catalogue/addon_data.h"
#include "catalogue/addon_remover.h"
#include "platform/files/desktop_file_system.h"
#include "support/fakes/fake_analytics.h"
#include "support/fakes/fake_paths.h"
#include "support/temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A data directory "data" beside a folder "outside" that holds a file the app never wrote.
struct Disk {
    // Each Disk has its own temporary folder, so one case never sees the files of another.
    testing_support::TempDir dir{"remover"};
    std::string Data() const { return dir / "data"; }
    std::string Outside() const { return dir / "outside"; }
    Disk() {
        // Write also creates the folders on the way, so this makes the data folder itself. It does
        // not make data/addons; a case that needs that folder creates it in its setUp.
        dir.Write("data/settings.json", "{}");
        dir.Write("outside/victim.zip", "not ours");
        dir.Write("outside/packs/castle.zip", "not ours either");
    }
    // symlink_status looks at the link and not at its target, so a link counts as there even if
    // the target is gone. That lets a case check that a refused link was itself left in place.
    bool IsThere(const std::string& path) const {
        std::error_code ec;
        return fs::symlink_status(dir / path, ec).type() != fs::file_type::not_found;
    }
};

// One removal: setUp prepares a fresh Disk, Remove gets fileKey, then the outcome and the disk are
// compared. The key is relative to the data folder but kept and gone are relative to the temporary
// folder, so key addons/sky.zip belongs to data/addons/sky.zip.
struct RemovalCase {
    const char* name;
    std::function<void(const Disk&)> setUp;
    // "{outside}" stands for the outside folder's absolute path.
    std::string fileKey;
    AddonRemoval expected;
    // Paths below the temporary folder that must still be there afterwards, and one that
    // must not.
    std::vector<std::string> kept;
    // Empty when the case removes nothing; the check is then skipped, as an empty path would name
    // the temporary folder itself.
    std::string gone;
};

void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.name;
}

// The target is stored in the link as given, so callers build it from Outside(), while `at` is
// relative to the temporary folder. The parent folder is created first because create_symlink does
// not create it.
void Link(const Disk& disk, const std::string& target, const std::string& at) {
    fs::create_directories(fs::path(disk.dir / at).parent_path());
    fs::create_symlink(target, disk.dir / at);
}

// In the refused cases a real file usually waits where the key leads, so a missing check would
// show as a lost file and not pass as AlreadyGone: ../outside/victim.zip, taken from data, reaches
// outside/victim.zip. DotComponent is refused although addons/./sky.zip names an installed file,
// so the key's form counts as well as its destination. A file in place of a parent folder gives
// AlreadyGone, while a folder in place of the file gives NotAFile.
const RemovalCase kCases[] = {
    {"InstalledFile",
     [](const Disk& d) { d.dir.Write("data/addons/sky.zip", "zip"); },
     "addons/sky.zip",
     AddonRemoval::Removed,
     {"data/addons", "data/settings.json"},
     "data/addons/sky.zip"},
    {"InstalledFileInASubfolder",
     [](const Disk& d) { d.dir.Write("data/addons/packs/castle.zip", "zip"); },
     "addons/packs/castle.zip",
     AddonRemoval::Removed,
     {"data/addons/packs"},
     "data/addons/packs/castle.zip"},
    {"MissingFile",
     [](const Disk& d) { d.dir.Write("data/addons/other.zip", "zip"); },
     "addons/sky.zip",
     AddonRemoval::AlreadyGone,
     {"data/addons/other.zip"},
     ""},
    {"MissingAddonFolder",
     [](const Disk&) {},
     "addons/sky.zip",
     AddonRemoval::AlreadyGone,
     {"data/settings.json"},
     ""},
    {"FileWhereAFolderShouldBe",
     [](const Disk& d) { d.dir.Write("data/addons/packs", "x"); },
     "addons/packs/castle.zip",
     AddonRemoval::AlreadyGone,
     {"data/addons/packs"},
     ""},
    {"ClimbsOutWithDotDot",
     [](const Disk&) {},
     "../outside/victim.zip",
     AddonRemoval::OutsideAddonFolder,
     {"outside/victim.zip"},
     ""},
    {"ClimbsOutOfTheAddonFolder",
     [](const Disk& d) { d.dir.Write("data/addons/a.zip", "z"); },
     "addons/../settings.json",
     AddonRemoval::OutsideAddonFolder,
     {"data/settings.json"},
     ""},
    {"AbsolutePath",
     [](const Disk&) {},
     "{outside}/victim.zip",
     AddonRemoval::OutsideAddonFolder,
     {"outside/victim.zip"},
     ""},
    {"AppFileOutsideTheAddonFolder",
     [](const Disk&) {},
     "settings.json",
     AddonRemoval::OutsideAddonFolder,
     {"data/settings.json"},
     ""},
    {"DotComponent",
     [](const Disk& d) { d.dir.Write("data/addons/sky.zip", "zip"); },
     "addons/./sky.zip",
     AddonRemoval::OutsideAddonFolder,
     {"data/addons/sky.zip"},
     ""},
    {"EmptyKey",
     [](const Disk&) {},
     "",
     AddonRemoval::OutsideAddonFolder,
     {"data/settings.json"},
     ""},
    {"FileIsALinkOutside",
     [](const Disk& d) { Link(d, d.Outside() + "/victim.zip", "data/addons/sky.zip"); },
     "addons/sky.zip",
     AddonRemoval::OutsideAddonFolder,
     {"outside/victim.zip", "data/addons/sky.zip"},
     ""},
    {"FolderOnTheWayIsALinkOutside",
     [](const Disk& d) { Link(d, d.Outside() + "/packs", "data/addons/packs"); },
     "addons/packs/castle.zip",
     AddonRemoval::OutsideAddonFolder,
     {"outside/packs/castle.zip", "data/addons/packs"},
     ""},
    {"AddonFolderIsALinkOutside",
     [](const Disk& d) { Link(d, d.Outside(), "data/addons"); },
     "addons/victim.zip",
     AddonRemoval::OutsideAddonFolder,
     {"outside/victim.zip"},
     ""},
    {"FolderWhereTheFileShouldBe",
     [](const Disk& d) { d.dir.Write("data/addons/sky.zip/inner.txt", "x"); },
     "addons/sky.zip",
     AddonRemoval::NotAFile,
     {"data/addons/sky.zip/inner.txt"},
     ""},
};

class Removal : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(Removal, DeletesOnlyTheInstalledFileAndSaysWhy) {
    const RemovalCase& c = GetParam();
    Disk disk;
    c.setUp(disk);
    // The table is built before any temporary folder exists, so the absolute path can only be
    // filled in here, in a copy of the key.
    std::string key = c.fileKey;
    if (auto at = key.find("{outside}"); at != std::string::npos) {
        // 9 is the length of "{outside}", braces included; "{outside}/victim.zip" becomes the
        // outside folder's path followed by /victim.zip.
        key.replace(at, 9, disk.Outside());
    }
    // The real file system is used because links and folders on disk decide the outcome.
    platform::DesktopFileSystem files;
    fakes::FakePaths paths("/assets", disk.Data());
    fakes::FakeAnalytics analytics;
    AddonData addon;
    addon.Key = "sky_islands";
    // Key goes into the analytics event, while FileKey says which file to remove.
    addon.FileKey = key;

    EXPECT_EQ(AddonRemover(paths, files, &analytics).Remove(addon), c.expected)
        << AddonRemovalName(c.expected);

    for (const auto& path : c.kept) EXPECT_TRUE(disk.IsThere(path)) << path;
    if (!c.gone.empty()) {
        EXPECT_FALSE(disk.IsThere(c.gone)) << c.gone;
    }
    const auto events = analytics.Events();
    // Refusals and files already gone count as attempts too, so each case expects exactly one
    // event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "Addon removal");
    // The whole parameter set is compared, so an extra parameter fails the test as surely as a
    // missing one.
    const platform::AnalyticsParameters expected = {{"Addon", "sky_islands"},
                                                    {"Outcome", AddonRemovalName(c.expected)}};
    EXPECT_EQ(events[0].parameters, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Removal, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RemovalFromAReadOnlyFolder, IsAccessDeniedAndKeepsTheFile) {
    Disk disk;
    disk.dir.Write("data/addons/sky.zip", "zip");
    const std::string folder = disk.Data() + "/addons";
    // Deleting a file needs write permission on its folder, not on the file, so 0555 on the folder
    // is what makes the removal fail.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // Root passes permission checks whatever the mode, so the removal would succeed; the mode is
    // put back before skipping.
    if (::access(folder.c_str(), W_OK) == 0) {
        ::chmod(folder.c_str(), 0755);
        GTEST_SKIP() << "this user may write to a read-only folder (root): nothing to refuse";
    }
    platform::DesktopFileSystem files;
    fakes::FakePaths paths("/assets", disk.Data());
    AddonData addon;
    addon.Key = "sky_islands";
    addon.FileKey = "addons/sky.zip";
    // EXPECT and not ASSERT: a failure must not return before the chmod below makes the folder
    // writable again, or its contents could not be cleared away. No analytics is passed here, as
    // that argument is optional.
    EXPECT_EQ(AddonRemover(paths, files).Remove(addon), AddonRemoval::AccessDenied);
    ::chmod(folder.c_str(), 0755);
    EXPECT_TRUE(disk.IsThere("data/addons/sky.zip"));
}

TEST(RemovalAgain, IsAlreadyGoneTheSecondTime) {
    Disk disk;
    disk.dir.Write("data/addons/sky.zip", "zip");
    platform::DesktopFileSystem files;
    fakes::FakePaths paths("/assets", disk.Data());
    AddonData addon;
    addon.Key = "sky_islands";
    addon.FileKey = "addons/sky.zip";
    // One remover serves both calls, so the second answer has to come from the disk as it is now.
    // The addons folder remains after the first removal; just the file is missing.
    AddonRemover remover(paths, files);
    EXPECT_EQ(remover.Remove(addon), AddonRemoval::Removed);
    EXPECT_EQ(remover.Remove(addon), AddonRemoval::AlreadyGone);
}

}  // namespace
}  // namespace app
