/*
 * Sorts the outcome of a finished transfer into a LoadResult and sends the matching reports. The
 * response code decides first; the error text is searched only when the code is 0 and the text is
 * not empty. Fragments are tried in a fixed order and the first match wins, so moving a test can
 * change both the result and what is reported.
 */
#include "loading/load_result.h"

#include <array>
#include <string_view>

#include "engine/log.h"
#include "platform/analytics.h"

namespace app {

namespace {

constexpr std::string_view kAborted = "Request aborted";
constexpr std::array<std::string_view, 4> kConnectionFragments = {
    "Cannot resolve destination host",
    "Cannot connect to destination host",
    "Failed to receive data",
    "Received no data in response",
};
constexpr std::array<std::string_view, 2> kSslFragments = {
    "SSL CA certificate error",
    "Unable to complete SSL connection",
};
constexpr std::string_view kBadGateway = "502 HTTP/1.1 502 Bad Gateway";
constexpr std::string_view kTimeout = "Request timeout";

// Plain byte-wise search: no locale, no case folding, no trimming.
bool Contains(const std::string& text, std::string_view fragment) {
    return text.find(fragment) != std::string::npos;
}

template <std::size_t N>
bool ContainsAny(const std::string& text, const std::array<std::string_view, N>& fragments) {
    for (auto fragment : fragments) {
        if (Contains(text, fragment)) return true;
    }
    return false;
}

}  // namespace

const char* LoadResultName(LoadResult result) {
    return APP_ENUM_NAME_OF(LoadResult, APP_LOAD_RESULT_LIST, result, "?");
}

LoadResult LoadStatus::GetLoadResult(platform::Analytics& analytics) const {
    // Any error text is ignored here; FileLoader checks afterwards that the file really exists.
    if (_responseCode == 200) return LoadResult::Success;

    // An empty text counts as no error, so code 0 with "" ends in the last return as UnknownError.
    const bool hasError = _error.has_value() && !_error->empty();
    if (_responseCode == 0 && hasError) {
        const std::string& error = *_error;
        // Cancelling is an expected end and sends no report.
        if (Contains(error, kAborted)) return LoadResult::Cancel;
        if (ContainsAny(error, kConnectionFragments)) {
            ReportEvent(analytics);
            return LoadResult::ConnectionError;
        }
        if (ContainsAny(error, kSslFragments)) return LoadResult::InternalError;
        if (Contains(error, kBadGateway)) {
            ReportEvent(analytics);
            return LoadResult::InternalError;
        }
        if (Contains(error, kTimeout)) {
            ReportEvent(analytics);
            return LoadResult::ConnectionError;
        }
        // A text that matches nothing is sent both ways, as an error and as a connection event.
        ReportError(analytics);
        ReportEvent(analytics);
        return LoadResult::UnknownError;
    }

    // A missing file is answered without a report, unlike the other codes that reach the end, such
    // as 500.
    if (_responseCode == 404) return LoadResult::InternalError;

    ReportError(analytics);
    return LoadResult::UnknownError;
}

void LoadStatus::ReportEvent(platform::Analytics& analytics) const {
    platform::AnalyticsParameters parameters;
    parameters.emplace_back("Error", _error);
    parameters.emplace_back("UrlToFile", _urlToFile);
    analytics.LogEvent("Connection error", parameters);
    engine::Log::Info(_error.value_or(""));
}

void LoadStatus::ReportError(platform::Analytics& analytics) const {
    std::string message = std::to_string(_responseCode);
    message += ' ';
    // Without an error text the separators remain, so code 500 gives "500", two spaces and the
    // URL.
    message += _error.value_or("");
    message += ' ';
    message += _urlToFile;
    engine::Log::Error(message);
    analytics.ReportError(message, "");
}

}  // namespace app
