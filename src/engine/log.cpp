/*
 * Sends each log line to two kinds of destination: a spdlog logger for stderr and a rotating file,
 * and a list of sinks registered at run time. Both live in one process-wide state behind a mutex,
 * and every Log method that touches them takes that mutex. The level helpers all end in
 * Log::Write, which copies the destinations under the lock and writes after releasing it. Lines
 * written before Init or after Shutdown reach only the registered sinks.
 */
#include "engine/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>

#include "engine/errors.h"

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::vector<std::shared_ptr<LogSink>> sinks;
};

// A function-local static is built on first use, thread-safely, so logging from another file's
// static initialiser still finds a constructed mutex.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "?";
}

std::string DescribeError(const std::exception& e) {
    // Only the engine's own errors carry a type name; anything else is labelled std::exception,
    // whatever its real class.
    if (auto* ours = dynamic_cast<const engine::Error*>(&e)) {
        return std::string(ours->TypeName()) + ": " + e.what();
    }
    return std::string("std::exception: ") + e.what();
}

std::string DescribeError(std::exception_ptr e) {
    // Rethrowing a null exception_ptr is undefined, so null is answered first. Rethrowing is the
    // only portable way to look at what the pointer holds.
    if (!e) return "no error";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return DescribeError(ex);
    } catch (...) {
        return "unknown error";
    }
}

std::string Shortened(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // Example: "ab" followed by a two-byte character, with maxBytes 3. The cut at 3 falls on a
    // continuation byte and steps back to 2, giving "ab... (2 more bytes)". The suffix comes on
    // top of maxBytes.
    std::size_t cut = maxBytes;
    // Back to the first byte of a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size() - cut) +
           " more bytes)";
}

void RecordingLogSink::Write(LogLevel level, const std::string& message) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, message});
}

std::vector<RecordingLogSink::Line> RecordingLogSink::Lines() const {
    // The copy is made under the lock, so the caller can walk it while other threads go on
    // writing.
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> RecordingLogSink::Messages(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_) {
        if (l.level == level) out.push_back(l.message);
    }
    return out;
}

bool RecordingLogSink::Contains(LogLevel level, const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.level == level && l.message.find(fragment) != std::string::npos;
    });
}

void RecordingLogSink::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void Log::Init(const std::string& dataDir, bool console) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::vector<spdlog::sink_ptr> sinks;
    if (console) sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    if (!dataDir.empty()) {
        std::error_code ec;
        // The error code overload keeps a failure here from throwing; if the folder is unusable,
        // opening the file below fails and is caught.
        std::filesystem::create_directories(dataDir, ec);
        try {
            sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                (std::filesystem::path(dataDir) / "addon-installer.log").string(), 1024 * 1024, 3));
        } catch (const spdlog::spdlog_ex&) {
            // A log file we cannot open is no reason to stop the app; the console still works.
        }
    }
    // A second Init replaces the logger but leaves the registered sinks alone. With no console and
    // no file the logger is still valid and simply writes nowhere.
    s.logger = std::make_shared<spdlog::logger>("app", sinks.begin(), sinks.end());
    s.logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
    // Error and critical lines are flushed at once, so they are on disk even if the process dies
    // right after.
    s.logger->flush_on(spdlog::level::err);
}

void Log::Shutdown() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.logger) s.logger->flush();
    s.logger.reset();
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::Write(LogLevel level, const std::string& message) {
    auto& s = State();
    std::vector<std::shared_ptr<LogSink>> sinks;
    std::shared_ptr<spdlog::logger> logger;
    {
        // Copies keep the logger and sinks alive through a concurrent Shutdown or RemoveSink.
        // Writing outside the lock lets a sink call Log itself without deadlocking, but a sink
        // just removed may still get a line already under way.
        std::lock_guard lock(s.mutex);
        sinks = s.sinks;
        logger = s.logger;
    }
    if (logger) {
        switch (level) {
            case LogLevel::Info:
                logger->info("[info] {}", message);
                break;
            case LogLevel::Error:
                logger->error("[error] {}", message);
                break;
            case LogLevel::Exception:
                logger->critical("[exception] {}", message);
                break;
        }
    }
    for (auto& sink : sinks) sink->Write(level, message);
}

void Log::Info(const std::string& message) {
    Write(LogLevel::Info, message);
}
void Log::Error(const std::string& message) {
    Write(LogLevel::Error, message);
}
void Log::Exception(const std::string& message) {
    Write(LogLevel::Exception, message);
}
void Log::Exception(const std::exception& e) {
    Write(LogLevel::Exception, DescribeError(e));
}
void Log::Exception(std::exception_ptr e) {
    Write(LogLevel::Exception, DescribeError(e));
}

}  // namespace engine
