/*
 * Runs the clean-up of leftover temp files and of partial downloads on real temporary directories
 * and checks what is deleted. The two main tests lay out files that must go next to near misses
 * that must stay, run the clean-up under a log sink, then compare the disk and the logged count.
 * The temp file clean-up is told which folders to search, the download clean-up which part names
 * are still in use. The remaining tests cover missing or empty input, which must delete nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "disk_test_support.h"
#include "engine/log.h"
#include "loading/file_loader.h"
#include "loading/stale_temp_files.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

// A name qualifies with eight characters, a dot, three characters and ".temp", all in lower-case
// letters or digits, such as k2j4h5g6.a1b.temp. Upper case, a fourth character after the dot or a
// plain draft.temp keeps a file. Listed folders are searched without going deeper, so the file in
// addons/sub stays although addons is listed.
TEST(StaleTempFiles, RemovesOnlyTheLoadersTempFilesInTheTargetFolders) {
    TempDir root;
    const std::string data = root / "data";
    WriteBytes(data + "/abcdefgh.xyz.temp", "partial");
    WriteBytes(data + "/addons/k2j4h5g6.a1b.temp", "partial");
    WriteBytes(data + "/maps/deep/00aa11bb.c2d.temp", "partial");
    WriteBytes(data + "/pack.bin", "installed");
    WriteBytes(data + "/draft.temp", "the user's own");
    WriteBytes(data + "/addons/draft.temp", "the user's own");
    WriteBytes(data + "/addons/ABCDEFGH.XYZ.temp", "not our letters");
    WriteBytes(data + "/addons/abcdefgh.xyzw.temp", "not our form");
    WriteBytes(data + "/addons/sub/k2j4h5g6.a1b.temp", "below a target folder");
    WriteBytes(data + "/notes/k2j4h5g6.a1b.temp", "no target goes here");
    WriteBytes(data + "/notes.temp.bak", "keep");
    WriteBytes(data + "/.temp", "keep: nothing before the suffix");
    WriteBytes(root / "outside.temp", "outside the data directory");
    // This name has the right form, so only its place protects it: the "../" entry in the folder
    // list below would lead here if it were followed.
    WriteBytes(root / "qqqqqqqq.qqq.temp", "outside the data directory");
    // A folder and a link with qualifying names test that the name alone is not enough: only
    // regular files may go.
    fs::create_directories(data + "/addons/aaaaaaaa.aaa.temp");
    fs::create_symlink(root / "qqqqqqqq.qqq.temp", data + "/addons/bbbbbbbb.bbb.temp");

    engine::ScopedLogSink log;
    // The count of 3 is one file in data itself, one in addons and one in maps/deep. The missing
    // folder and the one leading out of data add nothing and raise no error.
    EXPECT_EQ(DeleteStaleTempFiles(data, {"", "addons", "maps/deep", "missing", "../"}), 3u);

    EXPECT_FALSE(fs::exists(data + "/abcdefgh.xyz.temp"));
    EXPECT_FALSE(fs::exists(data + "/addons/k2j4h5g6.a1b.temp"));
    EXPECT_FALSE(fs::exists(data + "/maps/deep/00aa11bb.c2d.temp"));
    for (const char* kept :
         {"pack.bin", "draft.temp", "addons/draft.temp", "addons/ABCDEFGH.XYZ.temp",
          "addons/abcdefgh.xyzw.temp", "addons/sub/k2j4h5g6.a1b.temp", "notes/k2j4h5g6.a1b.temp",
          "notes.temp.bak", ".temp"}) {
        EXPECT_TRUE(fs::exists(data + "/" + kept)) << kept;
    }
    EXPECT_TRUE(fs::is_directory(data + "/addons/aaaaaaaa.aaa.temp"));
    // Looks at the link itself. The check of its target follows separately, since deleting through
    // the link would remove a file outside data.
    EXPECT_TRUE(fs::is_symlink(data + "/addons/bbbbbbbb.bbb.temp"));
    EXPECT_TRUE(fs::exists(root / "outside.temp"));
    EXPECT_TRUE(fs::exists(root / "qqqqqqqq.qqq.temp"));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Deleted 3"));
}

// An empty list means that no folder is searched, not even the directory passed in, so a file with
// a qualifying name stays.
TEST(StaleTempFiles, NoTargetFoldersTouchNothing) {
    TempDir root;
    WriteBytes(root / "abcdefgh.xyz.temp", "partial");
    EXPECT_EQ(DeleteStaleTempFiles(root.Path(), {}), 0u);
    EXPECT_TRUE(fs::exists(root / "abcdefgh.xyz.temp"));
}

// Having nothing to delete is normal, for example on a first start, so the log must stay empty
// too.
TEST(StaleTempFiles, MissingOrEmptyDirectoryIsNoError) {
    TempDir root;
    engine::ScopedLogSink log;
    EXPECT_EQ(DeleteStaleTempFiles(root / "absent", {""}), 0u);
    EXPECT_EQ(DeleteStaleTempFiles("", {""}), 0u);
    EXPECT_EQ(DeleteStaleTempFiles(root.Path(), {"", "addons"}), 0u);
    EXPECT_TRUE(log->Lines().empty());
}

// Two different hashes of the full 64 characters. The letters matter as well: the table below
// expects an upper-case B to be refused.
const std::string kOldSha(64, 'a');
const std::string kNewSha(64, 'b');

enum class Kind { File, Folder, Link };
using enum Kind;

// A part stays only if its whole name, made from key and hash, is in the kept set, and a tag file
// follows its part. So kept.zip with the new hash stays together with its .etag, while the same
// key with the old hash loses both.
TEST(StaleDownloadParts, OnlyPartsNoEntryContinuesAreRemoved) {
    TempDir root;
    const std::string data = root / "data";
    const std::string downloads = data + "/" + kPartialDownloadsFolder + "/";
    const std::set<std::string> kept = {
        PartialDownloadName("addons/kept.zip", kNewSha),
        PartialDownloadName("addons/plain.zip", kUncheckedPartHash)};
    WriteBytes(root / "elsewhere.part", "outside");
    const struct {
        std::string name;
        Kind kind;
        bool removed;
    } cases[] = {
        {PartialDownloadName("addons/kept.zip", kNewSha), File, false},
        {PartialDownloadName("addons/kept.zip", kNewSha) + ".etag", File, false},
        {PartialDownloadName("addons/plain.zip", kUncheckedPartHash), File, false},
        // The entry's file changed: the old hash's part and its tag go.
        {PartialDownloadName("addons/kept.zip", kOldSha), File, true},
        {PartialDownloadName("addons/kept.zip", kOldSha) + ".etag", File, true},
        // No entry has that key any more.
        {PartialDownloadName("addons/gone.zip", kNewSha), File, true},
        {PartialDownloadName("addons/gone.zip", kUncheckedPartHash) + ".etag", File, true},
        // A key that begins like a kept one is still another key.
        {PartialDownloadName("addons/kept.zip-x", kNewSha), File, true},
        // Names of another form are not ours.
        {"addons_gone.zip-" + std::string(63, 'b') + ".part", File, false},
        {"addons_gone.zip-" + std::string(64, 'B') + ".part", File, false},
        {"-" + kNewSha + ".part", File, false},
        {"notes.part", File, false},
        {PartialDownloadName("addons/gone.zip", kNewSha) + ".bak", File, false},
        // Never a folder, nor a link (nor what it points to).
        {PartialDownloadName("addons/dir.zip", kOldSha), Folder, false},
        {PartialDownloadName("addons/link.zip", kOldSha), Link, false},
    };
    // The link points to a file outside the downloads folder, so a deletion that followed it would
    // show up in the checks below.
    for (const auto& c : cases) {
        const std::string path = downloads + c.name;
        if (c.kind == File) WriteBytes(path, "part");
        if (c.kind == Folder) fs::create_directories(path);
        if (c.kind == Link) fs::create_symlink(root / "elsewhere.part", path);
    }
    // The name is well formed and not kept, but the file lies one level above the downloads
    // folder, which must not be searched.
    WriteBytes(data + "/" + PartialDownloadName("addons/gone.zip", kNewSha), "not in the folder");

    engine::ScopedLogSink log;
    DeleteStaleDownloadParts(data, kept);

    for (const auto& c : cases) {
        // symlink_status does not follow links, so the link entry is checked itself and not the
        // file it points to.
        EXPECT_EQ(fs::exists(fs::symlink_status(downloads + c.name)), !c.removed) << c.name;
    }
    EXPECT_TRUE(fs::exists(root / "elsewhere.part"));
    EXPECT_TRUE(fs::exists(data + "/" + PartialDownloadName("addons/gone.zip", kNewSha)));
    // The five are the old part of kept.zip and its tag, the part of gone.zip, the tag of its
    // unchecked part, and the part of kept.zip-x. Tags count like parts.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Deleted 5 parts"));
}

TEST(StaleDownloadParts, NoDownloadsFolderIsNoError) {
    TempDir root;
    engine::ScopedLogSink log;
    EXPECT_EQ(DeleteStaleDownloadParts(root.Path(), {}), 0u);
    EXPECT_EQ(DeleteStaleDownloadParts("", {}), 0u);
    EXPECT_TRUE(log->Lines().empty());
}

}  // namespace
}  // namespace app::testing
