/*
 * Stands in for analytics in tests by keeping events, errors and unhandled exceptions in a list
 * each, next to one common list that shows the order across the three kinds.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/analytics.h"

namespace fakes {

// Records everything; safe to call from any thread.
class FakeAnalytics : public platform::Analytics {
  public:
    struct Event {
        std::string name;
        platform::AnalyticsParameters parameters;
    };
    struct Report {
        std::string message;
        std::string stackTrace;
    };

    using platform::Analytics::ReportUnhandledException;
    void LogEvent(const std::string& name,
                  const platform::AnalyticsParameters& parameters) override;
    void ReportError(const std::string& message, const std::string& stackTrace) override;
    void ReportUnhandledException(const std::string& message,
                                  const std::string& stackTrace) override;

    // Returned by value, so the list a test holds does not change when more calls come in.
    std::vector<Event> Events() const;
    std::vector<Report> Errors() const;
    std::vector<Report> UnhandledExceptions() const;
    // Everything in call order, as "event <name>", "error <message>", "unhandled <message>".
    std::vector<std::string> Sequence() const;
    bool Empty() const;
    void Clear();

  private:
    // Mutable, so const members can lock it as well.
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    std::vector<Report> errors_;
    std::vector<Report> unhandled_;
    // The separate lists cannot tell whether an event came before an error; this one can.
    std::vector<std::string> sequence_;
};

}  // namespace fakes
