/*
 * Checks how a LoadStatus made from a response code, an optional error text and a url is turned
 * into a LoadResult, and what analytics and log traffic this causes. One table of cases feeds a
 * parameterized test, which classifies each case against a fresh fake analytics and a fresh log
 * sink, then compares the result and both records in order. The plain tests below it check that a
 * repeated call reports again, that a status and its copy return the values given, and that the
 * numbers and names of the enum stay fixed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "loading/load_result.h"
#include "support/fakes/fake_analytics.h"

namespace app {
namespace {

using engine::LogLevel;

constexpr const char* kUrl = "/assets/addons/pack.zip";

// A row that leaves out the last two members gets empty vectors, and the test then demands that
// nothing is reported. Silence is therefore checked as strictly as traffic.
struct ClassificationCase {
    const char* name;
    std::int64_t code;
    std::optional<std::string> error;
    LoadResult expected;
    // Analytics traffic in order: "event <name>" / "error <message>".
    std::vector<std::string> analytics;
    std::vector<std::pair<LogLevel, std::string>> log;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const ClassificationCase& c, std::ostream* os) {
    *os << c.name;
}

// Returns a std::string so that a literal can be joined to it with +, which two character pointers
// do not allow.
std::string Url() {
    return kUrl;
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for the test registration below.
const std::vector<ClassificationCase>& Cases() {
    static const std::vector<ClassificationCase> cases = [] {
        const std::string event = "event Connection error";
        // Builds a row with code 0 that expects one connection event and one Info line holding the
        // raw text. For example, the Timeout row expects the event and then Info "Request
        // timeout". The result is a parameter of its own because BadGatewayInside reports like a
        // connection error but counts as InternalError.
        auto connection = [&](const char* name, std::string text, LoadResult r) {
            return ClassificationCase{name, 0, text, r, {event}, {{LogLevel::Info, text}}};
        };
        // With code 0 the text decides: known fragments match anywhere in it, case matters, and
        // "Request aborted; Request timeout" gives Cancel because the abort is matched first. With
        // other codes the text does not change the result: 404 stays InternalError with a
        // connection text, and 504 with "Request timeout" is UnknownError without an event.
        // Unknown results report code, text and url joined by single spaces, so an absent text
        // leaves two spaces, as in "-7  /assets/addons/pack.zip".
        std::vector<ClassificationCase> c = {
            {"Code200WithText", 200, "Cannot connect to destination host", LoadResult::Success},
            {"Code200Absent", 200, std::nullopt, LoadResult::Success},
            {"Code200Empty", 200, "", LoadResult::Success},
            {"Aborted", 0, "Request aborted", LoadResult::Cancel},
            {"AbortedWithTimeoutTakesEarlierRow", 0, "Request aborted; Request timeout",
             LoadResult::Cancel},
            connection("HostNotResolved", "Cannot resolve destination host",
                       LoadResult::ConnectionError),
            connection("Refused", "Cannot connect to destination host",
                       LoadResult::ConnectionError),
            connection("ReceiveFailure", "Failed to receive data", LoadResult::ConnectionError),
            connection("EmptyReply", "Received no data in response", LoadResult::ConnectionError),
            connection("FragmentInsideText", "curl: Cannot connect to destination host (7)",
                       LoadResult::ConnectionError),
            connection("TwoRowsOneEvent", "Failed to receive data, Request timeout",
                       LoadResult::ConnectionError),
            {"SslCertificate", 0, "SSL CA certificate error", LoadResult::InternalError},
            {"SslHandshake", 0, "Unable to complete SSL connection", LoadResult::InternalError},
            connection("BadGatewayInside", "proxy said 502 HTTP/1.1 502 Bad Gateway today",
                       LoadResult::InternalError),
            connection("Timeout", "Request timeout", LoadResult::ConnectionError),
            {"TimeoutOtherCase",
             0,
             "Request Timeout",
             LoadResult::UnknownError,
             {"error 0 Request Timeout " + Url(), event},
             {{LogLevel::Error, "0 Request Timeout " + Url()},
              {LogLevel::Info, "Request Timeout"}}},
            {"AbortedOtherCase",
             0,
             "request aborted",
             LoadResult::UnknownError,
             {"error 0 request aborted " + Url(), event},
             {{LogLevel::Error, "0 request aborted " + Url()},
              {LogLevel::Info, "request aborted"}}},
            {"Code0Absent",
             0,
             std::nullopt,
             LoadResult::UnknownError,
             {"error 0  " + Url()},
             {{LogLevel::Error, "0  " + Url()}}},
            {"Code0Empty",
             0,
             "",
             LoadResult::UnknownError,
             {"error 0  " + Url()},
             {{LogLevel::Error, "0  " + Url()}}},
            {"NotFoundWithText", 404, "HTTP/1.1 404 Not Found", LoadResult::InternalError},
            {"NotFoundWithConnectionText", 404, "Cannot connect to destination host",
             LoadResult::InternalError},
            {"NotFoundAbsent", 404, std::nullopt, LoadResult::InternalError},
            {"ServerError",
             500,
             "e",
             LoadResult::UnknownError,
             {"error 500 e " + Url()},
             {{LogLevel::Error, "500 e " + Url()}}},
            {"RealBadGatewayCode",
             502,
             "HTTP/1.1 502 Bad Gateway",
             LoadResult::UnknownError,
             {"error 502 HTTP/1.1 502 Bad Gateway " + Url()},
             {{LogLevel::Error, "502 HTTP/1.1 502 Bad Gateway " + Url()}}},
            {"TimeoutWithNonZeroCode",
             504,
             "Request timeout",
             LoadResult::UnknownError,
             {"error 504 Request timeout " + Url()},
             {{LogLevel::Error, "504 Request timeout " + Url()}}},
            {"NegativeCode",
             -7,
             std::nullopt,
             LoadResult::UnknownError,
             {"error -7  " + Url()},
             {{LogLevel::Error, "-7  " + Url()}}},
        };
        return c;
    }();
    return cases;
}

class LoadStatusClassification : public ::testing::TestWithParam<ClassificationCase> {};

TEST_P(LoadStatusClassification, ResultAndReports) {
    const auto& c = GetParam();
    engine::ScopedLogSink log;
    fakes::FakeAnalytics analytics;
    const LoadStatus status(c.code, c.error, kUrl);

    EXPECT_EQ(status.GetLoadResult(analytics), c.expected);

    // Sequence holds events and errors in one list, so it also proves their order: the error
    // report comes before the connection event.
    EXPECT_EQ(analytics.Sequence(), c.analytics);
    std::vector<std::pair<LogLevel, std::string>> lines;
    for (const auto& line : log->Lines()) lines.emplace_back(line.level, line.message);
    EXPECT_EQ(lines, c.log);

    // Rows without events skip this loop. Where an event was sent, it must carry the unchanged
    // error text and url, not the joined message.
    for (const auto& event : analytics.Events()) {
        const platform::AnalyticsParameters expected = {{"Error", c.error},
                                                        {"UrlToFile", std::string(kUrl)}};
        EXPECT_EQ(event.parameters, expected);
    }
    for (const auto& report : analytics.Errors()) EXPECT_EQ(report.stackTrace, "");
}

// GoogleTest needs unique test names of letters, digits and underscores, so the name of each row
// must keep to that.
INSTANTIATE_TEST_SUITE_P(Table, LoadStatusClassification, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The status remembers nothing about earlier reports: two calls give error, event, error, event. A
// caller that wants one report must ask once and keep the result.
TEST(LoadStatus, EveryCallReportsAgain) {
    engine::ScopedLogSink log;
    fakes::FakeAnalytics analytics;
    const LoadStatus status(0, std::string("Request Timeout"), "u");

    EXPECT_EQ(status.GetLoadResult(analytics), LoadResult::UnknownError);
    EXPECT_EQ(status.GetLoadResult(analytics), LoadResult::UnknownError);

    const std::vector<std::string> once = {"error 0 Request Timeout u", "event Connection error"};
    std::vector<std::string> twice = once;
    // The range comes from the separate vector because insert must not be given iterators into the
    // vector it grows.
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(analytics.Sequence(), twice);
    EXPECT_EQ(log->Messages(LogLevel::Error).size(), 2u);
    EXPECT_EQ(log->Messages(LogLevel::Info).size(), 2u);
}

// A negative code and an absent error must come back as they were, also from a copy, with no
// clamping and no replacement text.
TEST(LoadStatus, KeepsWhatItWasGiven) {
    const LoadStatus status(-3, std::nullopt, "file:///x");
    LoadStatus copy = status;
    EXPECT_EQ(copy.ResponseCode(), -3);
    EXPECT_FALSE(copy.Error().has_value());
    EXPECT_EQ(copy.UrlToFile(), "file:///x");
}

// The position in the list is the expected number, from InProgress at 0 to UnknownError at 7.
// Inserting or reordering an enumerator fails here, while one added after UnknownError is not
// covered until it gets a row.
TEST(LoadResult, ValuesAreStable) {
    const std::vector<std::pair<LoadResult, std::string>> expected = {
        {LoadResult::InProgress, "InProgress"},
        {LoadResult::Success, "Success"},
        {LoadResult::Cancel, "Cancel"},
        {LoadResult::DiskIsFull, "DiskIsFull"},
        {LoadResult::NoAccess, "NoAccess"},
        {LoadResult::InternalError, "InternalError"},
        {LoadResult::ConnectionError, "ConnectionError"},
        {LoadResult::UnknownError, "UnknownError"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(static_cast<std::int32_t>(expected[i].first), static_cast<std::int32_t>(i));
        EXPECT_EQ(LoadResultName(expected[i].first), expected[i].second);
    }
}

}  // namespace
}  // namespace app
