// Downloads of add-on files from a site, against Debian's nginx and against our fault server:
// checked against the entry's size and SHA-256, continued after a cut with a range request,
// started again when the server cannot continue, and every failure a failure.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../loading/disk_test_support.h"
#include "catalogue/addon_data.h"
#include "catalogue/addon_installer_error_state.h"
#include "catalogue/installer_file_loader.h"
#include "engine/log.h"
#include "loading/file_loader.h"
#include "loading/loading_services.h"
#include "platform/files/desktop_file_system.h"
#include "platform/files/desktop_paths.h"
#include "platform/sha256.h"
#include "platform/web/desktop_web_request.h"
#include "platform/web/web_request.h"
#include "support/engine_fixture.h"
#include "support/fakes/fake_analytics.h"
#include "support/fault_server.h"
#include "support/nginx_fixture.h"
#include "support/sha256_of.h"
#include "support/temp_dir.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;
using testing_support::FaultServer;
using Fault = FaultServer::Fault;

constexpr const char* kFileKey = "addons/file.zip";
// 3 << 20 is 3,145,728 bytes.
constexpr std::size_t kDownloadBytes = 3u << 20;
// Multiplying before dividing keeps the integer result close to 40%: 12,582,912 / 10 gives
// 1,258,291 bytes.
constexpr std::size_t kCut = kDownloadBytes * 4 / 10;

using testing_support::Sha256Of;

// With a one-second limit the stalled transfer in the fault cases ends soon, well inside the 60
// seconds Install waits.
platform::WebRequestOptions QuickStall() {
    platform::WebRequestOptions options;
    options.stallTimeout = 1s;  // the least libcurl's low-speed check measures
    return options;
}

// The common ground for both servers: an entry that describes the served bytes, real files under a
// temporary root, and real web requests. A test arranges the server, the entry or a leftover part,
// calls Install, then looks at the target, the part and its tag file.
class SiteDownloadTest : public ::testing::Test, protected engine::testing::EngineHarness {
  protected:
    // The members are initialised before this body runs, so the hash and size are taken from the
    // finished bytes. A test that wants a mismatch changes the entry afterwards.
    SiteDownloadTest() {
        entry.Key = "file";
        entry.FileKey = kFileKey;
        entry.Sha256 = Sha256Of(bytes);
        entry.Size = static_cast<std::int64_t>(bytes.size());
    }
    void TearDown() override { eng.Shutdown(); }

    // Hands out pointers to the fixture's own members, which outlive the loader because that is
    // local to Install.
    LoadingServices Services() { return {&paths, &fs, &requests, &analytics}; }

    // One install as the page runs it; the loader goes when it ends.
    LoadResult Install(const std::string& baseUrl, bool overwrite = false) {
        // A new loader for each call means a second Install can continue a download only from what
        // the first left on disk.
        auto loader = CreateSiteAddonFileLoader(entry, baseUrl, Services());
        loader->SetIsOverwriteFile(overwrite);
        auto task = loader->Load({});
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        // The task moves on as the engine is stepped, and the short sleep keeps the loop from
        // spinning while bytes arrive. The deadline turns a hang into a failed expectation.
        while (!task.IsDone() && std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(task.IsDone());
        // The result is read only from a finished task. After a timeout InProgress is returned,
        // which no test here expects, so the caller's check fails too.
        return task.IsDone() ? task.Result() : LoadResult::InProgress;
    }

    std::string Target() const { return root / (std::string("data/") + kFileKey); }
    // The path is worked out from the entry's hash at the time of the call. Changing entry.Sha256
    // therefore makes Part, PartSize and PartGone look at another file.
    std::string Part() { return PartialDownloadPath(Services(), kFileKey, entry.Sha256); }
    // The error_code overload does not throw, so a missing part reads as size 0, the same as an
    // empty one.
    std::uint64_t PartSize() {
        std::error_code ec;
        const auto size = std::filesystem::file_size(Part(), ec);
        return ec ? 0 : size;
    }
    // The part and its tag file go together, so one left without the other counts as not gone.
    bool PartGone() {
        return !std::filesystem::exists(Part()) &&
               !std::filesystem::exists(platform::ResumeTagPath(Part()));
    }

    // Declared ahead of the paths and the request factory, which are built from it. Members are
    // initialised in the order of declaration, so this order must stay.
    TempDir root;
    engine::ScopedLogSink log;
    const std::string bytes = RandomBytes(kDownloadBytes, 11);
    AddonData entry;
    platform::DesktopPaths paths{root / "assets", root / "data"};
    platform::DesktopFileSystem fs;
    platform::DesktopWebRequestFactory requests{root / "assets", QuickStall()};
    fakes::FakeAnalytics analytics;
};

// ---- nginx

class NginxDownloadTest : public SiteDownloadTest {
  protected:
    void SetUp() override {
        // A skip in SetUp also skips the test body, so a machine without nginx reports these tests
        // as skipped and not as failed.
        if (!testing_support::NginxFixture::Installed()) {
            GTEST_SKIP() << "nginx is not installed (scripts/install-deps installs it)";
        }
        // The file is in place before nginx starts, and its modification time is part of the ETag
        // the tests work out.
        WriteBytes(SiteFile(), bytes);
        ASSERT_TRUE(nginx.Start()) << nginx.Problem();
    }

    std::string AccessLog() const {
        std::ifstream in(nginx.AccessLog());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // nginx's ETag for a static file: its modification time and size in hex.
    std::string NginxETag(const std::string& path) const {
        struct stat st {};
        ::stat(path.c_str(), &st);
        char tag[64];
        // The quotes belong to the tag. The size 3,145,728 prints as 300000 in hex, so the tag for
        // the test file ends in "-300000". The time is read at each call, so the file must already
        // be written.
        std::snprintf(tag, sizeof tag, "\"%lx-%lx\"", static_cast<unsigned long>(st.st_mtime),
                      static_cast<unsigned long>(st.st_size));
        return tag;
    }

    // The key holds the "addons/" folder too, so the path on disk matches the path in the URL.
    std::string SiteFile() const { return siteDir / kFileKey; }

    // Declared before nginx, which is given this folder, and so destroyed after it.
    TempDir siteDir{"site"};
    testing_support::NginxFixture nginx{siteDir.Root()};
};

TEST_F(NginxDownloadTest, TheFileMatchingItsEntryIsInstalledByteForByte) {
    EXPECT_EQ(Install(nginx.BaseUrl()), LoadResult::Success);
    EXPECT_EQ(ReadBytes(Target()), bytes);
    EXPECT_TRUE(PartGone());
    // nginx logs an empty variable as "-", so this line shows one plain request with no range.
    EXPECT_NE(AccessLog().find("GET /addons/file.zip 200 range=- "), std::string::npos)
        << AccessLog();
}

TEST_F(NginxDownloadTest, AMismatchRemovesTheDownloadKeepsTheOlderCopyAndReportsIt) {
    // Each case breaks one check alone. The empty hash in "other size" stands for the true one,
    // leaving only the size wrong: 3,145,729 against 3,145,728.
    const struct {
        const char* name;
        std::string sha256;
        std::int64_t size;
    } cases[] = {
        {"other hash", Sha256Of("something else"), static_cast<std::int64_t>(kDownloadBytes)},
        {"other size", "", static_cast<std::int64_t>(kDownloadBytes) + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        entry.Sha256 = c.sha256.empty() ? Sha256Of(bytes) : c.sha256;
        entry.Size = c.size;
        // Written anew for each case. The overwrite flag passed below has the loader download
        // although a file is already there.
        WriteBytes(Target(), "the older copy");
        EXPECT_EQ(Install(nginx.BaseUrl(), /*overwrite=*/true), LoadResult::Damaged);
        EXPECT_EQ(ReadBytes(Target()), "the older copy");
        EXPECT_TRUE(PartGone());
        EXPECT_TRUE(TempFilesUnder(root / "data").empty());
    }
    // The analytics object lives for the whole test, so the two cases add up to two events.
    int events = 0;
    for (const auto& e : analytics.Events()) events += e.name == "Install file damaged";
    EXPECT_EQ(events, 2);
}

TEST_F(NginxDownloadTest, APartFromACutDownloadIsContinuedWithARangeRequest) {
    // What a download cut at 40% leaves: the first part and the ETag it came with.
    WriteBytes(Part(), bytes.substr(0, kCut));
    WriteBytes(platform::ResumeTagPath(Part()), NginxETag(SiteFile()));

    EXPECT_EQ(Install(nginx.BaseUrl()), LoadResult::Success);
    EXPECT_EQ(ReadBytes(Target()), bytes);
    EXPECT_TRUE(PartGone());
    // The log must show 206, a range from 1,258,291 and 1,887,437 bytes sent. Those add up to
    // 3,145,728, so only the missing rest was transferred.
    const std::string line = "206 range=bytes=" + std::to_string(kCut) +
                             "- bytes=" + std::to_string(kDownloadBytes - kCut);
    EXPECT_NE(AccessLog().find(line), std::string::npos) << AccessLog();
}

TEST_F(NginxDownloadTest, APartOfAnotherVersionStartsAgainFromZero) {
    // With a tag that no longer fits, nginx ignores the range and sends the whole file with 200.
    // With a part of full length the range would begin at byte 3,145,728, past the last one, and
    // the answer is 416. Both must end in a fresh download.
    const struct {
        const char* name;
        std::string part;
        std::string etag;
        const char* status;  // of the continuing request, which asks for a range
    } cases[] = {
        {"changed ETag", bytes.substr(0, kCut), "\"5f5e100-1\"", " 200 range=bytes="},
        {"a part as long as the file", bytes, NginxETag(SiteFile()), " 416 range=bytes="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left an installed file, and Install runs here without overwrite.
        std::filesystem::remove(Target());
        WriteBytes(Part(), c.part);
        WriteBytes(platform::ResumeTagPath(Part()), c.etag);
        EXPECT_EQ(Install(nginx.BaseUrl()), LoadResult::Success);
        EXPECT_EQ(ReadBytes(Target()), bytes);
        EXPECT_TRUE(PartGone());
        // The log grows over both cases, but each looks for a status that only its own ranged
        // request gives.
        EXPECT_NE(AccessLog().find(c.status), std::string::npos) << AccessLog();
    }
}

// ---- the fault server

struct FaultCase {
    const char* name;
    Fault fault;
    // Where the server breaks off, and also the exact part size expected when the part is kept. It
    // is 0 for the faults that are not about a cut.
    std::size_t cutAt;
    LoadResult result;
    bool partKept;        // a cut: the next try continues it
    const char* message;  // what the installer page says
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FaultDownloadTest : public SiteDownloadTest, public ::testing::WithParamInterface<FaultCase> {
  protected:
    std::string BaseUrl() const {
        const std::string url = server.Url();
        // The server's URL ends in the file key, while the loader wants the base before it. The
        // key has 15 characters, so 16 are cut, the slash included.
        return url.substr(0, url.size() - std::string(kFileKey).size() - 1);
    }
    FaultServer server{bytes, "\"v1\""};
};

TEST_P(FaultDownloadTest, AFaultIsAFailureAndOnlyACutIsKeptForTheNextTry) {
    const FaultCase& c = GetParam();
    server.Set(c.fault, c.cutAt);
    const LoadResult result = Install(BaseUrl());
    EXPECT_EQ(result, c.result);
    EXPECT_FALSE(std::filesystem::exists(Target())) << "no file for a failed install";
    EXPECT_STREQ(AddonInstallerErrorState::FailureMessageKey(result), c.message);
    if (c.partKept) {
        // The part must hold precisely what arrived before the cut, since its length is the offset
        // the next request starts from.
        EXPECT_EQ(PartSize(), c.cutAt);
        EXPECT_TRUE(std::filesystem::exists(platform::ResumeTagPath(Part())));
    } else {
        EXPECT_TRUE(PartGone());
    }

    // The next try, with a server that behaves.
    server.Set(Fault::None);
    EXPECT_EQ(Install(BaseUrl()), LoadResult::Success);
    EXPECT_EQ(ReadBytes(Target()), bytes);
    EXPECT_TRUE(PartGone());
    const auto ranges = server.Ranges();
    // One entry for each request, so neither try asked twice. The second is "bytes=1258291-" after
    // a cut and empty when the part was dropped.
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1], c.partKept ? "bytes=" + std::to_string(c.cutAt) + "-" : "");
}

// A transfer that breaks off or stalls is a connection error and its part can be continued. An
// answer that ends but does not match the entry is damaged, so its bytes are of no use for a next
// try. The names become part of the test names, which allow no spaces.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultDownloadTest,
    ::testing::Values(FaultCase{"CutAt40Percent", Fault::CutAt, kCut, LoadResult::ConnectionError,
                                true, "InstallError"},
                      FaultCase{"StallTimesOut", Fault::Stall, kCut, LoadResult::ConnectionError,
                                true, "InstallError"},
                      FaultCase{"ShortAnswer", Fault::ShortLength, kCut, LoadResult::Damaged, false,
                                "InstallFailedDamaged"},
                      FaultCase{"WrongBody", Fault::WrongBody, 0, LoadResult::Damaged, false,
                                "InstallFailedDamaged"},
                      FaultCase{"ServerError", Fault::ServerError, 0, LoadResult::UnknownError,
                                false, "InstallFailedOther"}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses the parameterised fixture through TEST_F, so GetParam must not be called here.
TEST_F(FaultDownloadTest, AServerThatCannotContinueThePartGivesTheWholeFileAgain) {
    const struct {
        const char* name;
        Fault fault;
        std::vector<std::string> ranges;  // after the cut
    } cases[] = {
        // 200 to the range: the answer is the whole file, written from zero.
        {"200 to a range", Fault::IgnoreRange, {"bytes=" + std::to_string(kCut) + "-"}},
        // A part of another version: dropped, and the file asked for once more.
        {"part with another ETag",
         Fault::PartWithOtherETag,
         {"bytes=" + std::to_string(kCut) + "-", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Target());
        // A new server for each case starts with an empty list of ranges and an undisturbed "v1"
        // tag.
        FaultServer fresh{bytes, "\"v1\""};
        const std::string url = fresh.Url();
        const std::string base = url.substr(0, url.size() - std::string(kFileKey).size() - 1);
        fresh.Set(Fault::CutAt, kCut);
        EXPECT_EQ(Install(base), LoadResult::ConnectionError);
        // Without a part of this size the next request would carry no range and the case would
        // test nothing, so the test stops here.
        ASSERT_EQ(PartSize(), kCut);
        fresh.Set(c.fault);
        EXPECT_EQ(Install(base), LoadResult::Success);
        EXPECT_EQ(ReadBytes(Target()), bytes);
        EXPECT_TRUE(PartGone());
        auto ranges = fresh.Ranges();
        // Drops the request of the cut try, leaving those that came after it.
        ranges.erase(ranges.begin());
        EXPECT_EQ(ranges, c.ranges);
    }
}

TEST_F(FaultDownloadTest, TheETagChangedSinceTheCutStartsAgain) {
    server.Set(Fault::CutAt, kCut);
    EXPECT_EQ(Install(BaseUrl()), LoadResult::ConnectionError);
    // The part on disk was saved with "v1", which no longer names what the server holds.
    server.Replace(bytes, "\"v2\"");  // the same bytes, served anew
    server.Set(Fault::None);
    EXPECT_EQ(Install(BaseUrl()), LoadResult::Success);
    EXPECT_EQ(ReadBytes(Target()), bytes);
    EXPECT_TRUE(PartGone());
}

}  // namespace
}  // namespace app::testing
