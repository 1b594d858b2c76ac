/*
 * Takes web requests from creation to their final state, once against a loopback server whose
 * handler scripts the reply and once against files in a local assets folder. Both kinds follow the
 * same path: CreateGet, SetFileSink, Send, then polling until the state leaves InProgress. After
 * that the state, response code, error text and sink file are compared with what is expected.
 * Transfers advance on their own while the test polls, so checks on progress or aborts wait for a
 * visible condition and put a bound on time.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/errors.h"
#include "platform/web/desktop_web_request.h"
#include "platform_test_util.h"
#include "support/loopback_server.h"

namespace {

using namespace std::chrono_literals;
using platform::DesktopWebRequestFactory;
using platform::WebRequest;
using platform::WebRequestOptions;
using platform::WebRequestState;
using platform_test::LoopbackServer;
using platform_test::ReadFile;
using platform_test::TempDir;
using platform_test::WriteFile;

// Polls like the main thread would; returns the distinct progress values seen on the way.
std::vector<float> WaitDone(WebRequest& request, std::chrono::milliseconds limit = 10s) {
    std::vector<float> seen;
    auto end = std::chrono::steady_clock::now() + limit;
    while (request.State() == WebRequestState::InProgress) {
        float p = request.DownloadProgress();
        // Only consecutive repeats are dropped, so progress that falls back still appears in the
        // list and fails the callers' sorted check.
        if (seen.empty() || seen.back() != p) seen.push_back(p);
        if (std::chrono::steady_clock::now() > end) {
            // Records the failure without ending the test; the caller goes on with a request that
            // may still be running.
            ADD_FAILURE() << "request did not finish";
            break;
        }
        std::this_thread::sleep_for(200us);
    }
    return seen;
}

// The fixed seed gives the same bytes for the same size on each run. Varied content makes lost or
// swapped chunks visible, which a constant fill would hide.
std::string RequestRandomBytes(std::size_t n) {
    std::mt19937 rng(12345);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

void Respond(LoopbackServer& server, int fd, int status, const char* reason,
             const std::string& body) {
    // No reply is sent unless the request head was read.
    if (server.ReadRequestHead(fd))
        server.SendAll(fd, LoopbackServer::Response(status, reason, body));
}

// The temporary folder is declared first because the two paths are built from it; it is also
// destroyed last.
class WebRequestTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string assets = dir / "assets";
    std::string sink = dir / "sink.bin";

    void SetUp() override { std::filesystem::create_directories(assets); }

    // Relative locations in the tests are resolved against the assets folder handed over here.
    DesktopWebRequestFactory Factory(WebRequestOptions options = {}) {
        return DesktopWebRequestFactory(assets, options);
    }
};

TEST_F(WebRequestTest, HttpOutcomesAreWordedForTheClassification) {
    const std::string body = "0123456789";
    // A null handler means that no server is started and url holds the full address. With a
    // handler, url is either empty, for the server's own address, or the marker "https", for a TLS
    // address on the server's port.
    struct Case {
        const char* name;
        LoopbackServer::Handler handler;
        WebRequestState state;
        std::int64_t code;
        std::string error;
        std::string sinkContent;
        std::string url;  // when set, used instead of the server's
    };
    const int closedPort = LoopbackServer::ClosedPort();
    // The 500 reply says "Oops" but "Internal Server Error" is expected, so the text must come
    // from the code and not from the server's wording. The two error pages must not reach the
    // sink.
    std::vector<Case> cases = {
        {"ok", [&](auto& s, int fd) { Respond(s, fd, 200, "OK", body); }, WebRequestState::Success,
         200, "", body},
        {"404", [](auto& s, int fd) { Respond(s, fd, 404, "Not Found", "error page"); },
         WebRequestState::ProtocolError, 404, "HTTP/1.1 404 Not Found", ""},
        {"500", [](auto& s, int fd) { Respond(s, fd, 500, "Oops", "error page"); },
         WebRequestState::ProtocolError, 500, "HTTP/1.1 500 Internal Server Error", ""},
        {"refused", nullptr, WebRequestState::ConnectionError, 0,
         "Cannot connect to destination host", "",
         "http://127.0.0.1:" + std::to_string(closedPort) + "/file.bin"},
        {"never answers",
         [](auto& s, int fd) {
             // The request is read but never answered, and the connection stays open, so the
             // timeout is what ends it.
             s.ReadRequestHead(fd);
             s.WaitForCloseOrStop(fd);
         },
         WebRequestState::ConnectionError, 0, "Request timeout", ""},
        {"closes without reply", [](auto& s, int fd) { s.ReadRequestHead(fd); },
         WebRequestState::ConnectionError, 0, "Received no data in response", ""},
        {"closes mid-body",
         [](auto& s, int fd) {
             // Promises 1000 bytes, sends 100 and closes. The code is 0 although a 200 line
             // arrived, and the 100 bytes stay in the sink: its removal flag concerns aborts, not
             // failed transfers.
             if (!s.ReadRequestHead(fd)) return;
             s.SendAll(fd,
                       "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(100, 'x'));
         },
         WebRequestState::ConnectionError, 0, "Failed to receive data", std::string(100, 'x')},
        {"handshake with a plain server",
         [](auto& s, int fd) {
             // The client opens with a TLS handshake, so the handler does not wait for a request
             // head and answers in plain HTTP at once.
             s.SendAll(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
             s.WaitForCloseOrStop(fd);
         },
         WebRequestState::ConnectionError, 0, "Unable to complete SSL connection", "", "https"},
        {"host not resolved", nullptr, WebRequestState::ConnectionError, 0,
         "Cannot resolve destination host", "", "http://no-such-host.invalid/file.bin"},
    };
    WebRequestOptions options;
    // Long enough for the loopback replies, and far below the 10 seconds that WaitDone allows, so
    // a silent server ends in the request's own timeout.
    options.timeout = 400ms;
    auto factory = Factory(options);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<LoopbackServer> server;
        std::string url = c.url;
        if (c.handler) {
            server = std::make_unique<LoopbackServer>(c.handler);
            url = url == "https" ? "https://127.0.0.1:" + std::to_string(server->Port()) + "/f"
                                 : server->Url();
        }
        auto request = factory.CreateGet(url);
        request->SetFileSink(sink, true);
        request->Send();
        WaitDone(*request);
        EXPECT_EQ(request->State(), c.state) << platform::WebRequestStateName(request->State());
        EXPECT_EQ(request->ResponseCode(), c.code);
        EXPECT_EQ(request->Error(), c.error);
        EXPECT_EQ(ReadFile(sink), c.sinkContent);
        // The request is released before its sink is deleted, so the next case starts without a
        // file left over from this one.
        request.reset();
        std::filesystem::remove(sink);
    }
}

TEST_F(WebRequestTest, CurlFailuresMapToTheExpectedTexts) {
    const std::pair<CURLcode, const char*> cases[] = {
        {CURLE_OK, ""},
        {CURLE_COULDNT_RESOLVE_HOST, "Cannot resolve destination host"},
        {CURLE_COULDNT_CONNECT, "Cannot connect to destination host"},
        {CURLE_RECV_ERROR, "Failed to receive data"},
        {CURLE_PARTIAL_FILE, "Failed to receive data"},
        {CURLE_GOT_NOTHING, "Received no data in response"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL CA certificate error"},
        {CURLE_SSL_CACERT_BADFILE, "SSL CA certificate error"},
        {CURLE_SSL_CONNECT_ERROR, "Unable to complete SSL connection"},
        {CURLE_OPERATION_TIMEDOUT, "Request timeout"},
        {CURLE_ABORTED_BY_CALLBACK, "Request aborted"},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(platform::CurlErrorText(code), text) << code;
    // A code without a wording of its own falls back to curl's text.
    EXPECT_EQ(platform::CurlErrorText(CURLE_TOO_MANY_REDIRECTS),
              curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS));
    EXPECT_EQ(platform::HttpStatusText(502), "HTTP/1.1 502 Bad Gateway");
}

TEST_F(WebRequestTest, HttpProgressRisesToOne) {
    const std::string body = RequestRandomBytes(64 * 1024);
    LoopbackServer server([&](LoopbackServer& s, int fd) {
        if (!s.ReadRequestHead(fd)) return;
        s.SendAll(fd,
                  "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
        // Sends four quarters of 16384 bytes with a pause after each, so that progress can be seen
        // resting near 0.25, 0.5 and 0.75.
        for (std::size_t i = 0; i < 4; ++i) {
            s.SendAll(fd, body.substr(i * body.size() / 4, body.size() / 4));
            if (!s.Pause(60)) return;
        }
    });
    auto factory = Factory();
    auto request = factory.CreateGet(server.Url());
    request->SetFileSink(sink, true);
    request->Send();
    auto seen = WaitDone(*request);
    EXPECT_EQ(request->State(), WebRequestState::Success);
    // Read again here because WaitDone collects values only while the request is in progress and
    // may never see the final 1.
    EXPECT_FLOAT_EQ(request->DownloadProgress(), 1.0f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Three pauses lie strictly between 0 and 1; asking for two values lets a slow polling thread
    // miss one.
    EXPECT_GE(std::count_if(seen.begin(), seen.end(), [](float p) { return p > 0 && p < 1; }), 2)
        << "intermediate values while the body arrives";
    EXPECT_EQ(ReadFile(sink), body);
}

TEST_F(WebRequestTest, AbortMidTransferRemovesTheSinkFile) {
    for (bool removeOnAbort : {true, false}) {
        SCOPED_TRACE(removeOnAbort);
        LoopbackServer server([](LoopbackServer& s, int fd) {
            if (!s.ReadRequestHead(fd)) return;
            // Half of the promised 2000 bytes arrive and then nothing more, so progress settles at
            // exactly 0.5 and the abort is sure to hit a transfer under way.
            s.SendAll(fd,
                      "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n" + std::string(1000, 'x'));
            s.WaitForCloseOrStop(fd);
        });
        auto factory = Factory();
        auto request = factory.CreateGet(server.Url());
        request->SetFileSink(sink, removeOnAbort);
        request->Send();
        auto until = std::chrono::steady_clock::now() + 5s;
        // The wait is bounded; if the half never arrives, the assertion after the loop ends the
        // test.
        while (request->DownloadProgress() < 0.5f && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_FLOAT_EQ(request->DownloadProgress(), 0.5f);
        auto started = std::chrono::steady_clock::now();
        request->Abort();
        WaitDone(*request);
        // The server would hold the connection open, so a quick end can only come from the abort.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms) << "abort is prompt";
        EXPECT_EQ(request->State(), WebRequestState::ConnectionError);
        EXPECT_EQ(request->Error(), "Request aborted");
        // The 200 header had already arrived, yet an aborted request reports no code.
        EXPECT_EQ(request->ResponseCode(), 0);
        EXPECT_EQ(std::filesystem::exists(sink), !removeOnAbort);
        std::filesystem::remove(sink);
    }
}

TEST_F(WebRequestTest, ReleasingARunningRequestStopsIt) {
    LoopbackServer server([](LoopbackServer& s, int fd) {
        s.ReadRequestHead(fd);
        s.WaitForCloseOrStop(fd);
    });
    auto factory = Factory();
    auto request = factory.CreateGet(server.Url());
    request->SetFileSink(sink, true);
    // The loop that follows waits for the server to see the connection, so the release below meets
    // a request that is really running.
    request->Send();
    while (server.Connections() == 0) std::this_thread::sleep_for(1ms);
    auto started = std::chrono::steady_clock::now();
    // Destroying the request counts as an abort for the sink: the file must be gone when the
    // destructor returns.
    request.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);
    EXPECT_FALSE(std::filesystem::exists(sink));
}

TEST_F(WebRequestTest, LocalCopyIsByteIdenticalWithProgressByBytes) {
    // With 64 KiB chunks this makes 48 full chunks and a last one of 17 bytes, so the short tail
    // is covered too.
    const std::string content = RequestRandomBytes(3 * 1024 * 1024 + 17);
    WriteFile(assets + "/addon.bin", content);
    WebRequestOptions options;
    options.localChunkBytes = 64 * 1024;
    auto factory = Factory(options);
    // The same file by every local form of location.
    const std::string locations[] = {"addon.bin", "./sub/../addon.bin", assets + "/addon.bin",
                                     "file://" + assets + "/addon.bin",
                                     "file://localhost" + assets + "/add%6Fn.bin"};
    // The sub folder is never created, so "./sub/../addon.bin" works only if the dots are resolved
    // in the text before the file is opened. In the last form %6F stands for the letter o and has
    // to be decoded.
    for (const auto& location : locations) {
        SCOPED_TRACE(location);
        auto request = factory.CreateGet(location);
        EXPECT_EQ(request->Location(), location);
        request->SetFileSink(sink, true);
        request->Send();
        auto seen = WaitDone(*request);
        EXPECT_EQ(request->State(), WebRequestState::Success);
        // A finished local copy reports 200, so callers can treat both sources alike.
        EXPECT_EQ(request->ResponseCode(), 200);
        EXPECT_EQ(request->Error(), "");
        EXPECT_FLOAT_EQ(request->DownloadProgress(), 1.0f);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        for (float p : seen) EXPECT_TRUE(p >= 0.0f && p <= 1.0f) << p;
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data.
        EXPECT_TRUE(ReadFile(sink) == content) << "copy differs";
    }
}

TEST_F(WebRequestTest, EmptyLocalFileCopies) {
    WriteFile(assets + "/empty.bin", "");
    // There are no bytes to copy over the old content, so the sink ends up empty only if it is
    // truncated.
    WriteFile(sink, "stale");
    auto factory = Factory();
    auto request = factory.CreateGet("empty.bin");
    request->SetFileSink(sink, true);
    request->Send();
    WaitDone(*request);
    EXPECT_EQ(request->State(), WebRequestState::Success);
    EXPECT_EQ(ReadFile(sink), "");
}

TEST_F(WebRequestTest, MissingLocalFileAnswers404) {
    // A folder of that name exists, yet it must give the same answer as a missing file.
    std::filesystem::create_directories(assets + "/folder");
    auto factory = Factory();
    for (std::string location : {"missing.bin", "folder", "nowhere/missing.bin"}) {
        SCOPED_TRACE(location);
        auto request = factory.CreateGet(location);
        request->SetFileSink(sink, true);
        request->Send();
        WaitDone(*request);
        EXPECT_EQ(request->State(), WebRequestState::ProtocolError);
        EXPECT_EQ(request->ResponseCode(), 404);
        EXPECT_EQ(request->Error(), "HTTP/1.1 404 Not Found");
    }
}

TEST_F(WebRequestTest, AbortMidLocalCopyRemovesOrTrimsTheSinkFile) {
    std::string content;
    const std::string block = RequestRandomBytes(64 * 1024);
    // 256 blocks of 64 KiB make 16 MiB, copied in 4096 chunks of 4096 bytes, which leaves time to
    // abort midway.
    for (int i = 0; i < 256; ++i) content += block;
    WriteFile(assets + "/big.bin", content);
    WebRequestOptions options;
    options.localChunkBytes = 4096;
    auto factory = Factory(options);
    for (bool removeOnAbort : {true, false}) {
        SCOPED_TRACE(removeOnAbort);
        // The copy runs on its own thread: on a loaded machine this thread may be held up
        // long enough for it to finish first, so a try that missed is made again.
        std::unique_ptr<WebRequest> request;
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::filesystem::remove(sink);
            request = factory.CreateGet("big.bin");
            request->SetFileSink(sink, removeOnAbort);
            request->Send();
            // Spins without sleeping so that the abort follows the first counted bytes as closely
            // as possible. The state check ends the loop if the request is already over.
            while (request->DownloadProgress() == 0.0f &&
                   request->State() == WebRequestState::InProgress) {
            }
            request->Abort();
            WaitDone(*request);
            // Success means that the abort came too late for this try; any other end is judged
            // below.
            if (request->State() != WebRequestState::Success) break;
        }
        ASSERT_EQ(request->State(), WebRequestState::ConnectionError)
            << "the copy finished before the abort in every try";
        EXPECT_EQ(request->Error(), "Request aborted");
        EXPECT_LT(request->DownloadProgress(), 1.0f);
        if (removeOnAbort) {
            EXPECT_FALSE(std::filesystem::exists(sink));
        } else {
            // What was copied, not the full size reserved up front.
            const std::string kept = ReadFile(sink);
            // Progress had left zero before the abort, so some bytes must be there; the checks
            // after it require a shorter file that matches the start of the source.
            EXPECT_GT(kept.size(), 0u);
            EXPECT_LT(kept.size(), content.size());
            EXPECT_TRUE(content.compare(0, kept.size(), kept) == 0);
        }
    }
}

TEST_F(WebRequestTest, AbortBeforeSendEndsAtOnce) {
    WriteFile(assets + "/a.bin", "abc");
    auto factory = Factory();
    auto request = factory.CreateGet("a.bin");
    request->SetFileSink(sink, true);
    // Nothing is running yet, so the final state is checked straight away without polling. The
    // sink file is gone by then as well.
    request->Abort();
    EXPECT_EQ(request->State(), WebRequestState::ConnectionError);
    EXPECT_EQ(request->Error(), "Request aborted");
    EXPECT_FALSE(std::filesystem::exists(sink));
    // The first Send after an early abort is accepted and changes nothing. It still uses up the
    // request's single Send, so the next one throws.
    request->Send();
    EXPECT_EQ(request->Error(), "Request aborted");
    EXPECT_THROW(request->Send(), engine::ArgumentError);
}

TEST_F(WebRequestTest, DiskFullWhileCopyingIsReported) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    platform_test::ScopedTmpfs tiny(dir / "tiny", "size=64k");
    if (!tiny.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    // The source is 1 MiB and the file system holding the sink has 64 KiB, so the copy cannot fit.
    WriteFile(assets + "/big.bin", RequestRandomBytes(1024 * 1024));
    auto factory = Factory();
    auto request = factory.CreateGet("big.bin");
    request->SetFileSink(dir / "tiny/out.bin", true);
    request->Send();
    WaitDone(*request);
    EXPECT_EQ(request->State(), WebRequestState::DataProcessingError);
    EXPECT_NE(request->Error().find("Disk full."), std::string::npos) << request->Error();
    EXPECT_EQ(request->ResponseCode(), 0);
}

TEST_F(WebRequestTest, SinkThatCannotBeCreatedThrowsFileErrors) {
    auto factory = Factory();
    // The source file does not exist, and creation does not mind: that would come out as a 404
    // after Send.
    auto request = factory.CreateGet("a.bin");
    // The sink is opened in this call, so a bad path throws here and not as a request error after
    // Send.
    EXPECT_THROW(request->SetFileSink(dir / "nowhere/out.bin", true),
                 engine::DirectoryNotFoundError);
    platform_test::ReadOnlyDir readOnly(dir / "ro");
    if (!readOnly.Ready()) GTEST_SKIP() << "cannot make a read-only folder here";
    // The same request takes another sink after the failed attempt; this time the folder exists
    // but refuses new files.
    EXPECT_THROW(request->SetFileSink(dir / "ro/out.bin", true), engine::AccessDeniedError);
}

TEST_F(WebRequestTest, UnreadableLocationsAreRefusedAtCreation) {
    auto factory = Factory();
    // "a/../../outside.bin" steps into a, back to the assets folder and then above it, so counting
    // only leading dots would miss it. The other refusals are an empty location, a scheme not
    // handled, and a file URL naming a host other than localhost.
    for (std::string location : {"", "../outside.bin", "a/../../outside.bin", "ftp://host/file",
                                 "file://otherhost/file"}) {
        SCOPED_TRACE(location);
        EXPECT_THROW(factory.CreateGet(location), engine::ArgumentError);
    }
}

}  // namespace
