#pragma once

#include <mutex>
#include <string>

#include "platform/analytics.h"

namespace platform {

// One JSON object per line in analytics.jsonl in the data folder. A record that cannot be
// written is logged, never thrown.
class DesktopAnalytics : public Analytics {
  public:
    explicit DesktopAnalytics(const std::string& dataDir);

    using Analytics::ReportUnhandledException;
    void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    void ReportError(const std::string& message, const std::string& stackTrace) override;
    void ReportUnhandledException(const std::string& message,
                                  const std::string& stackTrace) override;

    const std::string& FilePath() const { return path_; }
    static constexpr const char* kFileName = "analytics.jsonl";

  private:
    void Append(const std::string& line);

    std::string path_;
    std::mutex mutex_;
    bool reportedFailure_ = false;
};

}  // namespace platform
