// The raw loader over real HTTP answers: only a 200 answer may become the target.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "disk_test_support.h"
#include "engine/log.h"
#include "loading/web_request_raw_loader.h"
#include "platform/files/desktop_file_system.h"
#include "platform/web/desktop_web_request.h"
#include "support/engine_fixture.h"
#include "support/fakes/fake_analytics.h"
#include "support/loopback_server.h"

namespace app::testing {
namespace {

using platform_test::LoopbackServer;

struct Answer {
    int status;
    const char* reason;
    const char* body;
};

// Makes a failure show the answer as "206 Partial Content" instead of raw bytes.
void PrintTo(const Answer& c, std::ostream* os) {
    *os << c.status << ' ' << c.reason;
}

// TestWithParam already brings the GoogleTest base class, so the engine is added as a harness
// beside it.
class RawLoaderHttpTest : public ::testing::TestWithParam<Answer>,
                          protected engine::testing::EngineHarness {
  protected:
    // The desktop services are members: the engine stops before they go.
    void TearDown() override { eng.Shutdown(); }

    // Drives the engine by hand, since the task moves on only with frames. The short sleep gives
    // the real network and disk time between frames, and the deadline of 20 seconds turns a hang
    // into a failed expectation.
    LoadStatus LoadToEnd(WebRequestRawLoader& loader, const std::string& url,
                         const std::string& target) {
        auto task = loader.Load(url, target, false, {});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!task.IsDone() && std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(task.IsDone());
        return task.Result();
    }

    // Declared before the request factory, whose initializer uses this path. Members go in reverse
    // order, so the directory also outlives the factory.
    TempDir root;
    engine::ScopedLogSink log;
    platform::DesktopFileSystem fs;
    fakes::FakeAnalytics analytics;
    platform::DesktopWebRequestFactory requests{root / "assets"};
};

// The answer arrives without a transport failure, so the status code alone must keep its body from
// becoming the target.
TEST_P(RawLoaderHttpTest, AnAnswerOtherThan200LeavesNothingAndIsNoSuccess) {
    const Answer a = GetParam();
    LoopbackServer server([a](LoopbackServer& s, int fd) {
        if (s.ReadRequestHead(fd))
            s.SendAll(fd, LoopbackServer::Response(a.status, a.reason, a.body));
    });
    WebRequestRawLoader loader(fs, requests);
    const std::string target = root / "data/addons/pack.zip";

    // The second round uses the same loader and target. Had the first left a target behind, the
    // next load would answer without asking, and the connection count would stay at 1 instead of
    // reaching 2.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const LoadStatus status = LoadToEnd(loader, server.Url(), target);
        EXPECT_EQ(status.ResponseCode(), a.status);
        EXPECT_NE(status.GetLoadResult(analytics), LoadResult::Success);
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_TRUE(TempFilesUnder(root / "data").empty());
        EXPECT_EQ(server.Connections(), attempt) << "every load asks again";
    }
}

// 204 and 206 are success codes in HTTP, so a check for the whole 2xx range instead of exactly 200
// would fail here. The status number becomes the test name.
INSTANTIATE_TEST_SUITE_P(Codes, RawLoaderHttpTest,
                         ::testing::Values(Answer{204, "No Content", ""},
                                           Answer{206, "Partial Content", "half a file"},
                                           Answer{301, "Moved Permanently", "see elsewhere"}),
                         [](const auto& info) { return std::to_string(info.param.status); });

}  // namespace
}  // namespace app::testing
