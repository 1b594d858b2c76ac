#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/enum_names.h"

namespace platform {
class Analytics;
}

namespace app {

class FileLoader;

// The outcome of one file load, as X(Name, number). Values are stable: the installer page
// branches on them.
#define APP_LOAD_RESULT_LIST(X) \
    X(InProgress, 0)            \
    X(Success, 1)               \
    X(Cancel, 2)                \
    X(DiskIsFull, 3)            \
    X(NoAccess, 4)              \
    X(InternalError, 5)         \
    X(ConnectionError, 6)       \
    X(UnknownError, 7)          \
    X(Damaged, 8)

enum class LoadResult : std::int32_t { APP_LOAD_RESULT_LIST(APP_ENUMERATOR) };

const char* LoadResultName(LoadResult result);

// What the request facility reported for one finished transfer. Immutable.
class LoadStatus {
  public:
    LoadStatus(std::int64_t responseCode, std::optional<std::string> error, std::string urlToFile)
        : _responseCode(responseCode), _error(std::move(error)), _urlToFile(std::move(urlToFile)) {}

    std::int64_t ResponseCode() const { return _responseCode; }
    // Absent or empty when the request reported no error.
    const std::optional<std::string>& Error() const { return _error; }
    const std::string& UrlToFile() const { return _urlToFile; }

    // Classifies the record and sends the reports its row names (log and `analytics`).
    // Every call reports again.
    LoadResult GetLoadResult(platform::Analytics& analytics) const;

  private:
    friend class FileLoader;

    // "Connection error" event, then the error text as an information line.
    void ReportEvent(platform::Analytics& analytics) const;
    // "<code> <error> <url>" as an error line and an analytics error report.
    void ReportError(platform::Analytics& analytics) const;

    std::int64_t _responseCode;
    std::optional<std::string> _error;
    std::string _urlToFile;
};

}  // namespace app
