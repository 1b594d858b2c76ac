// FileLoader with the desktop file system and the desktop requests, on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "disk_test_support.h"
#include "engine/log.h"
#include "loading/file_loader.h"
#include "platform/files/desktop_file_system.h"
#include "platform/web/desktop_web_request.h"
#include "support/engine_fixture.h"
#include "support/fakes/fake_analytics.h"
#include "support/fakes/fake_paths.h"
#include "support/sha256_of.h"

namespace app::testing {
namespace {

using engine::LogLevel;

// Joins the engine harness, which supplies the frames, to real files in a temporary directory. The
// tests derived from it change only the state of the data directory before the load.
class FileLoaderDiskTest : public ::testing::Test, protected engine::testing::EngineHarness {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(assets);
        std::filesystem::create_directories(data);
    }
    // The desktop services are members: the engine stops before they go.
    void TearDown() override { eng.Shutdown(); }

    // Hands out pointers to the fixture's own members, so a loader made from them has to end
    // before the fixture does. The loaders here are locals of the test bodies.
    LoadingServices Services() { return {&paths, &fs, requests.get(), &analytics}; }

    // Runs frames until the load ends. The short sleep gives real file work time to advance
    // between frames, and the 20-second deadline turns a stuck load into a failed expectation
    // instead of a hung run. Result() is read only from a finished task; after a timeout the
    // caller gets InProgress, which none of these tests expects.
    LoadResult LoadToEnd(FileLoader& loader) {
        auto task = loader.Load({});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!task.IsDone() && std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        EXPECT_TRUE(task.IsDone());
        return task.IsDone() ? task.Result() : LoadResult::InProgress;
    }

    // The order matters: both paths are built from root, and requests and paths are built from
    // those. Destruction runs backwards, so the directory outlives the services that work in it.
    TempDir root;
    std::string assets = root / "assets";
    std::string data = root / "data";
    engine::ScopedLogSink log;
    platform::DesktopFileSystem fs;
    std::unique_ptr<platform::DesktopWebRequestFactory> requests =
        std::make_unique<platform::DesktopWebRequestFactory>(
            assets, platform::WebRequestOptions{.localChunkBytes = 64 * 1024});
    fakes::FakeAnalytics analytics;
    fakes::FakePaths paths{assets, data};
};

// The size is 48 times 64 KiB plus 17 bytes, so the body ends in a remainder that a copy working
// in whole blocks would lose.
TEST_F(FileLoaderDiskTest, CopiesARealFileByteForByte) {
    const std::string bytes = RandomBytes(3 * 1024 * 1024 + 17, 7);
    WriteBytes(assets + "/addons/pack.bin", bytes);
    FileLoader loader("addons/pack.bin", Services());
    std::vector<float> progress;
    loader.AddOnProgressUpdate([&](float p) { progress.push_back(p); });

    ASSERT_EQ(LoadToEnd(loader), LoadResult::Success);

    EXPECT_EQ(loader.PathToFile(), data + "/addons/pack.bin");
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of binary data.
    EXPECT_TRUE(ReadBytes(loader.PathToFile()) == bytes) << "the copy differs from the source";
    EXPECT_TRUE(TempFilesUnder(data).empty());
    // Equal neighbours count as sorted, and so does an empty list: this checks the order of
    // reports, not that there are any.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    for (float p : progress) {
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, 1.0f);
    }
    EXPECT_TRUE(analytics.Empty());
    EXPECT_TRUE(log->Lines().empty());
}

// Nothing is written under assets, so the copy has no source. The load has to end with a result,
// leaving neither a target nor a temporary file.
TEST_F(FileLoaderDiskTest, MissingPackagedFileIsAnInternalError) {
    FileLoader loader("nothing-here.bin", Services());
    EXPECT_EQ(LoadToEnd(loader), LoadResult::InternalError);
    EXPECT_FALSE(std::filesystem::exists(loader.PathToFile()));
    EXPECT_TRUE(TempFilesUnder(data).empty());
}

// One loader runs twice. With overwriting off, the existing target already counts as Success and
// stays "stale"; only after the flag is set does the same call fetch "fresh".
TEST_F(FileLoaderDiskTest, OverwriteReplacesAnOlderCopy) {
    WriteBytes(assets + "/pack.bin", "fresh");
    WriteBytes(data + "/pack.bin", "stale");
    FileLoader loader("pack.bin", Services());
    EXPECT_EQ(LoadToEnd(loader), LoadResult::Success);
    EXPECT_EQ(ReadBytes(loader.PathToFile()), "stale") << "kept while overwriting is off";
    loader.SetIsOverwriteFile(true);
    EXPECT_EQ(LoadToEnd(loader), LoadResult::Success);
    EXPECT_EQ(ReadBytes(loader.PathToFile()), "fresh");
}

struct RealFailureCase {
    const char* name;
    const char* key;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const RealFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FileLoaderReadOnly : public FileLoaderDiskTest,
                           public ::testing::WithParamInterface<RealFailureCase> {};

// The data directory is made unwritable in one of two ways, depending on the user, and the load
// must then give NoAccess with a single exception line and no analytics.
TEST_P(FileLoaderReadOnly, IsNoAccess) {
    WriteBytes(assets + "/" + GetParam().key, "body");
    // Declared before the loader, so it is unmounted after the loader is gone but before the
    // fixture removes the directory.
    std::unique_ptr<TmpfsMount> mount;
    if (::geteuid() == 0) {
        // Root passes any permission bits: only a read-only medium refuses it.
        mount = std::make_unique<TmpfsMount>(data, "size=1m,mode=0755");
        if (!mount->Mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << mount->Error();
        // The mount starts writable and is switched afterwards; from then on even root's writes
        // are refused.
        ASSERT_TRUE(mount->RemountReadOnly()) << std::strerror(errno);
    } else {
        // Mode 0555 keeps reading and entering the directory possible but forbids creating entries
        // in it.
        ASSERT_EQ(::chmod(data.c_str(), 0555), 0);
    }

    FileLoader loader(GetParam().key, Services());
    EXPECT_EQ(LoadToEnd(loader), LoadResult::NoAccess);

    EXPECT_FALSE(std::filesystem::exists(loader.PathToFile()));
    EXPECT_TRUE(TempFilesUnder(data).empty());
    const auto lines = log->Messages(LogLevel::Exception);
    ASSERT_EQ(lines.size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this is a "starts with"
    // check; the rest of the text is left open.
    EXPECT_EQ(lines[0].rfind("AccessDeniedError: ", 0), 0u) << lines[0];
    EXPECT_TRUE(analytics.Empty());
    ::chmod(data.c_str(), 0755);
}

// The first key lies directly in the data directory, so the temporary file is what gets refused.
// The second needs the folder "sub" created first, so the refusal comes one step earlier.
INSTANTIATE_TEST_SUITE_P(Real, FileLoaderReadOnly,
                         ::testing::Values(RealFailureCase{"TempFileRefused", "pack.bin"},
                                           RealFailureCase{"SubFolderRefused", "sub/pack.bin"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DiskFullCase {
    const char* name;
    const char* mountOptions;
    std::size_t sourceBytes;
    bool checked = false;  // with the file's size and SHA-256: written by the hash's thread
};

void PrintTo(const DiskFullCase& c, std::ostream* os) {
    *os << c.name;
}

class FileLoaderDiskFull : public FileLoaderDiskTest,
                           public ::testing::WithParamInterface<DiskFullCase> {};

// Each case loads a valid source into a tmpfs too small for it. A full disk is expected to be
// quiet: unlike the NoAccess cases above, it leaves no log line at all.
TEST_P(FileLoaderDiskFull, IsDiskIsFullWithoutTraces) {
    if (::geteuid() != 0) GTEST_SKIP() << "a full medium needs a tmpfs mount (run as root)";
    const auto& c = GetParam();
    const std::string bytes = RandomBytes(c.sourceBytes, 3);
    WriteBytes(assets + "/pack.bin", bytes);
    // Being a local, the mount is released before the fixture deletes the directory under it.
    TmpfsMount mount(data, c.mountOptions);
    if (!mount.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << mount.Error();

    FileSource source;
    // Giving the expected digest and size selects the checked load. Both are taken from the real
    // source, so a mismatch cannot be the cause of the failure.
    if (c.checked) {
        source.expected = ExpectedFile{testing_support::Sha256Of(bytes), bytes.size()};
    }
    FileLoader loader("pack.bin", Services(), source);
    EXPECT_EQ(LoadToEnd(loader), LoadResult::DiskIsFull);

    EXPECT_FALSE(std::filesystem::exists(loader.PathToFile()));
    EXPECT_TRUE(TempFilesUnder(data).empty());
    EXPECT_TRUE(log->Lines().empty());
    EXPECT_TRUE(analytics.Empty());
}

// A 2 MiB body is eight times the 256 KiB medium, so space runs out during the write. With
// nr_inodes=1 the mount's root directory uses the only inode, so no file can be created although
// 16 bytes would fit. The 8 MiB body is 32 times the medium.
INSTANTIATE_TEST_SUITE_P(
    Real, FileLoaderDiskFull,
    ::testing::Values(DiskFullCase{"NoRoomForTheBody", "size=256k,mode=0755", 2 * 1024 * 1024},
                      DiskFullCase{"NoRoomForTheTempFile", "size=1m,nr_inodes=1,mode=0755", 16},
                      DiskFullCase{"NoRoomForACheckedBody", "size=256k,mode=0755", 8 * 1024 * 1024,
                                   true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app::testing
