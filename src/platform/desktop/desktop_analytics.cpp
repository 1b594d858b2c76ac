/*
 * Turns events, errors and unhandled exceptions into one JSON line each and appends it to a file
 * in the data folder. The public methods build the record with its time and kind; Append does the
 * writing under a mutex, so several threads may report at once. The time is taken before the
 * mutex, so lines from different threads can stand slightly out of time order.
 */
#include "platform/desktop/desktop_analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

// UTC time with milliseconds, both from one clock reading. The remainder is padded to three
// digits: a count of 61042 ms gives 42, written as ".042Z".
std::string Now() {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(ms.count() % 1000));
    return out;
}

// Indent -1 keeps the record on one line, and line breaks inside strings are escaped. The
// `replace` handler puts U+FFFD for invalid UTF-8, where the default would throw.
std::string Dump(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

DesktopAnalytics::DesktopAnalytics(const std::string& dataDir) : path_(dataDir + "/" + kFileName) {}

void DesktopAnalytics::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    // An array of pairs, because an object would hold a repeated key only once. Parameters a="1"
    // and b absent become [["a","1"],["b",null]].
    Json params = Json::array();
    for (const auto& [key, value] : parameters) {
        params.push_back(Json::array({key, value ? Json(*value) : Json(nullptr)}));
    }
    Append(Dump(Json{{"time", Now()}, {"kind", "event"}, {"name", name}, {"parameters", params}}));
}

void DesktopAnalytics::ReportError(const std::string& message, const std::string& stackTrace) {
    Append(Dump(Json{
        {"time", Now()}, {"kind", "error"}, {"message", message}, {"stackTrace", stackTrace}}));
}

void DesktopAnalytics::ReportUnhandledException(const std::string& message,
                                                const std::string& stackTrace) {
    Append(Dump(Json{{"time", Now()},
                     {"kind", "unhandledException"},
                     {"message", message},
                     {"stackTrace", stackTrace}}));
}

void DesktopAnalytics::Append(const std::string& line) {
    std::lock_guard lock(mutex_);
    // Opened anew for each record, so a file removed while the app runs is created again by the
    // next one.
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    int err = errno;
    if (ok) {
        // One write per record keeps lines whole under O_APPEND.
        ssize_t n = ::write(fd, line.data(), line.size());
        ok = n == static_cast<ssize_t>(line.size());
        // Saved before close, which may set errno itself.
        err = errno;
        ::close(fd);
    }
    if (ok) {
        // A success arms the report again: fail, fail, success, fail logs two errors.
        reportedFailure_ = false;
    } else if (!reportedFailure_) {
        reportedFailure_ = true;  // once per run of failures, not once per record
        engine::Log::Error("Analytics could not be written to '" + path_ +
                           "': " + std::strerror(err));
    }
}

}  // namespace platform
