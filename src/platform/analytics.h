#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Event parameters in the order they were added; an absent value stays absent.
using AnalyticsParameters = std::vector<std::pair<std::string, std::optional<std::string>>>;

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    virtual void ReportError(const std::string& message, const std::string& stackTrace) = 0;
    virtual void ReportUnhandledException(const std::string& message,
                                          const std::string& stackTrace) = 0;

    // The error's "Type: message" as the message, no stack trace.
    void ReportUnhandledException(const std::exception& error);
    void ReportUnhandledException(std::exception_ptr error);
};

}  // namespace platform
