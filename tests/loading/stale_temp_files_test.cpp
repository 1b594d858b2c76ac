#include <gtest/gtest.h>

#include <filesystem>

#include "disk_test_support.h"
#include "engine/log.h"
#include "loading/stale_temp_files.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

TEST(StaleTempFiles, RemovesOnlyTempFilesUnderTheDataDirectory) {
    TempDir root;
    const std::string data = root / "data";
    WriteBytes(data + "/abcdefgh.xyz.temp", "partial");
    WriteBytes(data + "/addons/deep/k2j4h5g6.a1b.temp", "partial");
    WriteBytes(data + "/pack.bin", "installed");
    WriteBytes(data + "/notes.temp.bak", "keep");
    WriteBytes(data + "/.temp", "keep: nothing before the suffix");
    WriteBytes(root / "outside.temp", "outside the data directory");
    fs::create_directories(data + "/folder.temp");
    fs::create_symlink(root / "outside.temp", data + "/link.temp");

    engine::ScopedLogSink log;
    EXPECT_EQ(DeleteStaleTempFiles(data), 2u);

    EXPECT_FALSE(fs::exists(data + "/abcdefgh.xyz.temp"));
    EXPECT_FALSE(fs::exists(data + "/addons/deep/k2j4h5g6.a1b.temp"));
    EXPECT_TRUE(fs::exists(data + "/addons/deep")) << "folders stay";
    EXPECT_EQ(ReadBytes(data + "/pack.bin"), "installed");
    EXPECT_TRUE(fs::exists(data + "/notes.temp.bak"));
    EXPECT_TRUE(fs::exists(data + "/.temp"));
    EXPECT_TRUE(fs::is_directory(data + "/folder.temp"));
    EXPECT_TRUE(fs::is_symlink(data + "/link.temp"));
    EXPECT_EQ(ReadBytes(root / "outside.temp"), "outside the data directory");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Deleted 2"));
}

TEST(StaleTempFiles, MissingOrEmptyDirectoryIsNoError) {
    TempDir root;
    engine::ScopedLogSink log;
    EXPECT_EQ(DeleteStaleTempFiles(root / "absent"), 0u);
    EXPECT_EQ(DeleteStaleTempFiles(""), 0u);
    EXPECT_EQ(DeleteStaleTempFiles(root.Path()), 0u);
    EXPECT_TRUE(log->Lines().empty());
}

}  // namespace
}  // namespace app::testing
