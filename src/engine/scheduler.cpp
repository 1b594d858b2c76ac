#include "engine/scheduler.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

void Scheduler::ResumeDue(std::int64_t frame, double gameTime, double realTime) {
    const std::size_t count = waits_.size();
    bool anyFinished = false;
    for (std::size_t i = 0; i < count; ++i) {
        Wait* w = waits_[i].get();
        if (w->finished) {
            anyFinished = true;
            continue;
        }
        if (w->frame >= frame) continue;
        bool due = false;
        switch (w->kind) {
            case Kind::NextFrame:
                due = true;
                break;
            case Kind::GameTime:
                due = gameTime >= w->due;
                break;
            case Kind::RealTime:
                due = realTime >= w->due;
                break;
            case Kind::Until:
                try {
                    due = w->predicate();
                } catch (...) {
                    // A throwing condition ends the wait; the routine sees the error.
                    Log::Exception(std::current_exception());
                    due = true;
                }
                break;
        }
        if (!due) continue;
        w->finished = true;
        anyFinished = true;
        w->handle.resume();
    }
    if (anyFinished) {
        waits_.erase(std::remove_if(waits_.begin(), waits_.end(),
                                    [](const std::shared_ptr<Wait>& w) { return w->finished; }),
                     waits_.end());
    }
}

void Scheduler::Cancel(Wait& wait) {
    if (wait.finished) return;
    wait.finished = true;
    wait.cancelled = true;
    wait.handle.resume();
}

void Scheduler::CancelAll() {
    // Routines may catch the cancellation and wait again; give them a few rounds.
    for (int round = 0; round < 16 && !waits_.empty(); ++round) {
        auto snapshot = waits_;
        for (auto& w : snapshot) Cancel(*w);
        waits_.erase(std::remove_if(waits_.begin(), waits_.end(),
                                    [](const std::shared_ptr<Wait>& w) { return w->finished; }),
                     waits_.end());
    }
}

std::size_t Scheduler::PendingCount() const {
    return static_cast<std::size_t>(std::count_if(
        waits_.begin(), waits_.end(), [](const std::shared_ptr<Wait>& w) { return !w->finished; }));
}

}  // namespace engine
