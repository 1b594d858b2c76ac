/*
 * Records analytics calls for tests to inspect. Each call goes into the list for its kind and, as
 * a prefixed line, into one sequence that keeps the order across kinds. One mutex guards all four
 * containers, so calls may come from several threads.
 */
#include "support/fakes/fake_analytics.h"

namespace fakes {

void FakeAnalytics::LogEvent(const std::string& name,
                             const platform::AnalyticsParameters& parameters) {
    // Held over both pushes, so the order in the list agrees with the order in the sequence.
    std::lock_guard lock(mutex_);
    events_.push_back({name, parameters});
    sequence_.push_back("event " + name);
}

void FakeAnalytics::ReportError(const std::string& message, const std::string& stackTrace) {
    std::lock_guard lock(mutex_);
    errors_.push_back({message, stackTrace});
    sequence_.push_back("error " + message);
}

void FakeAnalytics::ReportUnhandledException(const std::string& message,
                                             const std::string& stackTrace) {
    std::lock_guard lock(mutex_);
    unhandled_.push_back({message, stackTrace});
    sequence_.push_back("unhandled " + message);
}

std::vector<FakeAnalytics::Event> FakeAnalytics::Events() const {
    // The copy is made under the lock, so the caller can read it while logging goes on.
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<FakeAnalytics::Report> FakeAnalytics::Errors() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

std::vector<FakeAnalytics::Report> FakeAnalytics::UnhandledExceptions() const {
    std::lock_guard lock(mutex_);
    return unhandled_;
}

std::vector<std::string> FakeAnalytics::Sequence() const {
    std::lock_guard lock(mutex_);
    return sequence_;
}

bool FakeAnalytics::Empty() const {
    std::lock_guard lock(mutex_);
    // Every recorded call adds to the sequence, so it alone answers for all the lists.
    return sequence_.empty();
}

void FakeAnalytics::Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
    errors_.clear();
    unhandled_.clear();
    sequence_.clear();
}

}  // namespace fakes
