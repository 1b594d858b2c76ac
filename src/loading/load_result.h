#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class Analytics;
}

namespace app {

class FileLoader;

// The outcome of one file load. Values are stable: the installer page branches on them.
enum class LoadResult : std::int32_t {
    InProgress = 0,
    Success = 1,
    Cancel = 2,
    DiskIsFull = 3,
    NoAccess = 4,
    InternalError = 5,
    ConnectionError = 6,
    UnknownError = 7,
};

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
