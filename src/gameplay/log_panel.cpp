/*
 * Mirrors log output into a text. A sink registered with the log filters and stores lines under a
 * mutex, and the panel polls its serial number once a frame, rewriting the text only when that
 * number has changed. The sink lives from OnCreate to OnDestroy.
 */
#include "gameplay/log_panel.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "engine/log.h"
#include "engine/type_registry.h"
#include "engine/ui/graphic.h"

namespace app {

// Keeps the last lines; lines may come from any thread, the panel reads on the main one.
class LogPanel::Sink : public engine::LogSink {
  public:
    Sink(std::size_t capacity, std::vector<std::string> hidden, std::vector<std::string> shown)
        : capacity_(capacity), hidden_(std::move(hidden)), shown_(std::move(shown)) {}

    void Write(engine::LogLevel level, const std::string& message) override {
        const auto startsWith = [&](const std::string& prefix) {
            // Searching backwards from position 0 can match only at the very start; an empty
            // prefix matches every line.
            return message.rfind(prefix, 0) == 0;
        };
        // Hidden prefixes win over shown ones. The filters are const, so they are read without the
        // lock.
        if (std::any_of(hidden_.begin(), hidden_.end(), startsWith)) return;
        if (!shown_.empty() && std::none_of(shown_.begin(), shown_.end(), startsWith)) return;
        std::lock_guard lock(mutex_);
        lines_.push_back(level == engine::LogLevel::Info ? message : "! " + message);
        while (lines_.size() > capacity_) lines_.pop_front();
        // Counts accepted lines, since the number of stored lines stops changing once the panel is
        // full.
        ++serial_;
    }
    std::uint64_t Serial() const {
        std::lock_guard lock(mutex_);
        return serial_;
    }
    std::string Joined() const {
        std::lock_guard lock(mutex_);
        std::string out;
        for (const auto& line : lines_) {
            if (!out.empty()) out += '\n';
            out += line;
        }
        return out;
    }

  private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    std::size_t capacity_;
    const std::vector<std::string> hidden_;
    const std::vector<std::string> shown_;
    std::uint64_t serial_ = 0;
};

void LogPanel::Describe(engine::TypeDescription<LogPanel>& d) {
    d.Field("lineCount", &LogPanel::lineCount)
        .Field("hiddenPrefixes", &LogPanel::hiddenPrefixes)
        .Field("shownPrefixes", &LogPanel::shownPrefixes);
}

void LogPanel::OnCreate() {
    // Made again (fields changed in code): the old sink goes first.
    if (_sink) engine::Log::RemoveSink(_sink);
    // A count of zero or less still keeps one line.
    _sink = std::make_shared<Sink>(lineCount > 0 ? static_cast<std::size_t>(lineCount) : 1,
                                   hiddenPrefixes, shownPrefixes);
    engine::Log::AddSink(_sink);
}

void LogPanel::OnFrame() {
    // Nothing new, nothing written.
    if (!_sink || _sink->Serial() == _shown) return;
    // Read before the text is joined: a line arriving in between is shown now and causes one more
    // rewrite next frame, instead of being missed.
    _shown = _sink->Serial();
    if (auto* text = GetComponent<engine::Text>()) text->SetText(_sink->Joined());
}

void LogPanel::OnDestroy() {
    if (_sink) engine::Log::RemoveSink(_sink);
    _sink.reset();
}

}  // namespace app
