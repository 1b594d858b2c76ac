/*
 * Checks a JSON-backed settings store against real files in a temporary folder. Each test builds a
 * store over a folder, reads or changes values, and then looks at the folder or opens a second
 * store on it to learn what reached the disk. Files written before the store is built play the
 * part of what an earlier run left behind. Where an unusable file is expected, the log sink is
 * created ahead of the store so that it catches what loading reports.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "engine/log.h"
#include "platform/files/desktop_settings_store.h"
#include "platform_test_util.h"

namespace {

using platform::DesktopSettingsStore;
using platform_test::ReadFile;
using platform_test::TempDir;
using platform_test::WriteFile;

// Directory iteration has no set order, so the names are sorted to let a test compare the whole
// listing with a fixed list. It does not descend into subfolders.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SettingsStoreTest, AbsentKeysGiveTheCallersDefault) {
    TempDir dir;
    DesktopSettingsStore store(dir.Path());
    EXPECT_EQ(store.GetInt("VolumeValue", 1), 1);
    // A second default for the same key shows that the first read did not store the 1 it was
    // given.
    EXPECT_EQ(store.GetInt("VolumeValue", 7), 7);
    EXPECT_EQ(store.GetString("Locale", "en"), "en");
    EXPECT_FALSE(store.HasKey("VolumeValue"));
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json")) << "reading writes nothing";
}

TEST(SettingsStoreTest, ValuesSurviveARestart) {
    TempDir dir;
    {
        // The inner scope ends the first store before the second one opens the folder, as a
        // restart would.
        DesktopSettingsStore store(dir.Path());
        // Zero is stored while the reads below pass 1 as default, so a stored zero mistaken for an
        // absent key would show up as 1.
        store.SetInt("VolumeValue", 0);
        store.SetInt("PlayerCoins", -42);
        store.SetString("Locale", "ru");
        store.SetString("Name", "Привет");
        EXPECT_EQ(store.GetInt("VolumeValue", 1), 0);
    }
    DesktopSettingsStore again(dir.Path());
    EXPECT_EQ(again.GetInt("VolumeValue", 1), 0);
    EXPECT_EQ(again.GetInt("PlayerCoins", 0), -42);
    EXPECT_EQ(again.GetString("Locale", "en"), "ru");
    EXPECT_EQ(again.GetString("Name", ""), "Привет");
    // Only the settings file is left behind: no temporary files.
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"settings.json"});
}

TEST(SettingsStoreTest, ATempFileOfAnInterruptedSaveIsRemovedAtLoad) {
    TempDir dir;
    WriteFile(dir / "settings.json", R"({"VolumeValue": 0})");
    // Both this half-written file and the default passed below say 1, so the expected 0 can come
    // from settings.json alone.
    WriteFile(dir / "settings.json.k2j4h5g6.a1b.tmp", R"({"VolumeValue": 1)");
    // These two names each miss part of the pattern: one has a single part between settings.json
    // and .tmp, the other belongs to a different base name. Both must survive the cleanup.
    WriteFile(dir / "settings.json.mine.tmp", "the user's");
    WriteFile(dir / "other.json.k2j4h5g6.a1b.tmp", "not ours");
    DesktopSettingsStore store(dir.Path());
    EXPECT_EQ(store.GetInt("VolumeValue", 1), 0);
    EXPECT_EQ(Entries(dir.Path()),
              (std::vector<std::string>{"other.json.k2j4h5g6.a1b.tmp", "settings.json",
                                        "settings.json.mine.tmp"}));
}

TEST(SettingsStoreTest, AValueOfAnotherKindGivesTheDefault) {
    TempDir dir;
    // Big is beyond the 32-bit maximum of 2147483647 and Frac has a fraction. Neither may be
    // wrapped, clamped or rounded into an int; the default of 5 is expected instead.
    WriteFile(dir / "settings.json",
              R"({"VolumeValue": "loud", "Locale": 3, "Big": 99999999999, "Frac": 1.5})");
    DesktopSettingsStore store(dir.Path());
    EXPECT_EQ(store.GetInt("VolumeValue", 1), 1);
    EXPECT_EQ(store.GetString("Locale", "en"), "en");
    EXPECT_EQ(store.GetInt("Big", 5), 5);
    EXPECT_EQ(store.GetInt("Frac", 5), 5);
    // The mismatch affects the typed read, not the entry: the same key still gives its text when
    // asked for as a string.
    EXPECT_EQ(store.GetString("VolumeValue", ""), "loud");
}

TEST(SettingsStoreTest, AnUnusableFileIsKeptAsideAndDefaultsApply) {
    struct Case {
        const char* name;
        const char* content;
    };
    const Case cases[] = {
        {"torn write", R"({"VolumeValue": 0, "Loc)"},
        {"not JSON", "\x01\x02garbage"},
        {"not an object", "[1, 2, 3]"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "settings.json", c.content);
        // The name with number 1 is taken beforehand, so the store has to move on to corrupt-2 and
        // leave the earlier copy untouched.
        WriteFile(dir / "settings.json.corrupt-1", "an earlier one");
        engine::ScopedLogSink log;
        DesktopSettingsStore store(dir.Path());
        EXPECT_EQ(store.GetInt("VolumeValue", 1), 1);
        EXPECT_EQ(ReadFile(dir / "settings.json.corrupt-2"), c.content);
        EXPECT_EQ(ReadFile(dir / "settings.json.corrupt-1"), "an earlier one");
        EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "settings.json.corrupt-2"));

        // With the bad file moved away, the next save must create a fresh settings.json that a new
        // store can load.
        store.SetInt("VolumeValue", 0);
        EXPECT_EQ(DesktopSettingsStore(dir.Path()).GetInt("VolumeValue", 1), 0);
    }
}

// What is not a regular file, or is larger than any settings file, is never read: a FIFO would
// block the start for ever, /dev/zero would fill the memory.
TEST(SettingsStoreTest, WhatIsNotAPlainSettingsFileIsKeptAsideAndDefaultsApply) {
    struct Case {
        const char* name;
        // Puts the odd entry at the path where the store expects its settings; reason is the
        // fragment the error log must then contain.
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is a FIFO, not a regular file"},
        {"link to /dev/zero",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "is a character device, not a regular file"},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "is a folder, not a regular file"},
        {"too large",
         [](const std::string& p) {
             // The padding alone is 2097152 bytes, twice the limit, and the text is valid JSON, so
             // size is the one ground for refusing it.
             WriteFile(p, "{\"Pad\": \"" + std::string(2u << 20, 'x') + "\"}");
         },
         "is larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir / "settings.json");
        engine::ScopedLogSink log;
        DesktopSettingsStore store(dir.Path());
        EXPECT_EQ(store.GetInt("VolumeValue", 1), 1);
        // symlink_status looks at the entry itself, so for the link case this asks about the moved
        // link and not about /dev/zero behind it.
        EXPECT_TRUE(std::filesystem::exists(
            std::filesystem::symlink_status(dir / "settings.json.corrupt-1")));
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.reason));
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, dir / "settings.json"));
        store.SetInt("VolumeValue", 0);
        EXPECT_EQ(DesktopSettingsStore(dir.Path()).GetInt("VolumeValue", 1), 0);
    }
}

// {"Deep": [[...]]} with the document `depth` levels deep.
std::string DeepSettings(int depth) {
    // The outer object counts as the first level, so depth 256 yields 255 nested arrays. The depth
    // must be at least 2, since 1 would leave the key without a value.
    return R"({"VolumeValue": 0, "Deep": )" + std::string(depth - 1, '[') +
           std::string(depth - 1, ']') + "}";
}

TEST(SettingsStoreTest, SettingsAtTheDepthLimitLoadAndSave) {
    TempDir dir;
    WriteFile(dir / "settings.json", DeepSettings(256));
    DesktopSettingsStore store(dir.Path());
    EXPECT_EQ(store.GetInt("VolumeValue", 1), 0);
    store.SetInt("VolumeValue", 1);  // writes the unknown key back
    EXPECT_EQ(DesktopSettingsStore(dir.Path()).GetInt("VolumeValue", 0), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.corrupt-1"));
}

TEST(SettingsStoreTest, OverDeepSettingsAreKeptAsideLikeACorruptFile) {
    // 257 is the first depth past the limit; 100000 is deep enough to threaten the stack of code
    // that recurses once per level.
    for (int depth : {257, 100000}) {
        SCOPED_TRACE(depth);
        TempDir dir;
        const std::string content = DeepSettings(depth);
        WriteFile(dir / "settings.json", content);
        engine::ScopedLogSink log;
        DesktopSettingsStore store(dir.Path());
        EXPECT_EQ(store.GetInt("VolumeValue", 1), 1) << "defaults apply";
        EXPECT_EQ(ReadFile(dir / "settings.json.corrupt-1"), content);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "nested deeper than 256 levels"));
        store.SetInt("VolumeValue", 0);  // the first save after start must not crash
        EXPECT_EQ(DesktopSettingsStore(dir.Path()).GetInt("VolumeValue", 1), 0);
    }
}

TEST(SettingsStoreTest, AFailedWriteKeepsThePreviousGoodFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    TempDir dir;
    // A tiny file system of its own can be filled quickly without using up the real disk.
    platform_test::ScopedTmpfs tiny(dir / "data", "size=64k,nr_inodes=16");
    if (!tiny.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string data = dir / "data";
    DesktopSettingsStore store(data);
    store.SetInt("VolumeValue", 0);
    // Taken before the disk is filled, as the exact bytes that must still be there after the
    // failed save.
    const std::string good = ReadFile(data + "/settings.json");
    platform_test::FillUp(data);

    engine::ScopedLogSink log;
    store.SetInt("VolumeValue", 1);  // no room for the temporary file
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Disk full."));
    EXPECT_EQ(store.GetInt("VolumeValue", 5), 1) << "the value holds for this run";
    EXPECT_EQ(ReadFile(data + "/settings.json"), good);
    // Memory and disk now differ on purpose: the running store answers 1, while a new one reads
    // the last value that was saved, 0.
    EXPECT_EQ(DesktopSettingsStore(data).GetInt("VolumeValue", 5), 0);
    for (const auto& name : Entries(data)) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

TEST(SettingsStoreTest, AReadOnlyDataFolderIsLoggedNotThrown) {
    TempDir dir;
    platform_test::ReadOnlyDir readOnly(dir / "ro");
    if (!readOnly.Ready()) GTEST_SKIP() << "cannot make a read-only folder here";
    engine::ScopedLogSink log;
    DesktopSettingsStore store(dir / "ro");
    // The failed save must reach the caller as neither an exception nor a lost value; the log is
    // where it shows.
    EXPECT_NO_THROW(store.SetString("Locale", "ru"));
    EXPECT_EQ(store.GetString("Locale", "en"), "ru");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Settings could not be saved"));
}

}  // namespace
