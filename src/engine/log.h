#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error, Exception };

const char* LogLevelName(LogLevel level);

// A destination for log lines; the console/file one is set up by Log::Init.
class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, const std::string& message) = 0;
};

// Records lines for assertions in tests. Thread-safe.
class RecordingLogSink : public LogSink {
  public:
    struct Line {
        LogLevel level;
        std::string message;
    };
    void Write(LogLevel level, const std::string& message) override;
    std::vector<Line> Lines() const;
    // Lines of one level, messages only.
    std::vector<std::string> Messages(LogLevel level) const;
    bool Contains(LogLevel level, const std::string& fragment) const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

class Log {
  public:
    // Console plus a rotating file in `dataDir` (no file when dataDir is empty).
    static void Init(const std::string& dataDir, bool console = true);
    static void Shutdown();
    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);

    static void Info(const std::string& message);
    static void Error(const std::string& message);
    static void Exception(const std::string& message);
    // Logs an exception at exception level with its type and message.
    static void Exception(const std::exception& e);
    static void Exception(std::exception_ptr e);
    static void Write(LogLevel level, const std::string& message);
};

// Adds a sink for the lifetime of the object (tests).
class ScopedLogSink {
  public:
    ScopedLogSink() : sink_(std::make_shared<RecordingLogSink>()) { Log::AddSink(sink_); }
    ~ScopedLogSink() { Log::RemoveSink(sink_); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;
    RecordingLogSink& operator*() const { return *sink_; }
    RecordingLogSink* operator->() const { return sink_.get(); }

  private:
    std::shared_ptr<RecordingLogSink> sink_;
};

}  // namespace engine
