/*
 * Keeps suspended routines in one list of waits and resumes each at most once per wait, either
 * when its condition is met or when it is cancelled. Next tells the caller how soon a pass is
 * needed, and ResumeDue makes that pass and drops finished entries. Routines run inside these
 * calls and may add waits meanwhile, so the loops avoid holding iterators into the list across a
 * resume.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

Scheduler::NextDue Scheduler::Next() const {
    NextDue next;
    for (const auto& w : waits_) {
        if (w->finished) continue;
        switch (w->kind) {
            case Kind::NextFrame:
            case Kind::Until:
                next.everyFrame = true;
                return next;
            case Kind::GameTime:
                next.gameTime = std::min(next.gameTime, w->due);
                break;
            case Kind::RealTime:
                next.realTime = std::min(next.realTime, w->due);
                break;
            // Adds no deadline: the predicate is tested only when something else causes a pass.
            case Kind::Woken:
                break;
        }
    }
    return next;
}

void Scheduler::ResumeDue(std::int64_t frame, double gameTime, double realTime) {
    // One pass: resume what is due and compact the rest in place. Waits added while it runs
    // land past `count` and are moved down afterwards.
    const std::size_t count = waits_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Wait* w = waits_[i].get();
        // A wait with frame 7 is passed over in frame 7 and first tested in frame 8, even if its
        // time is already due.
        if (!w->finished && w->frame < frame) {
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
                case Kind::Woken:
                    try {
                        due = w->predicate();
                    } catch (...) {
                        // A throwing condition ends the wait; the routine sees the error.
                        Log::Exception(std::current_exception());
                        due = true;
                    }
                    break;
            }
            if (due) {
                // Set before resuming, so a Cancel of this wait from inside the routine returns
                // early instead of resuming the handle again.
                w->finished = true;
                w->handle.resume();
            }
        }
        if (!w->finished) {
            if (kept != i) waits_[kept] = std::move(waits_[i]);
            ++kept;
        }
    }
    if (kept != count) {
        // With count 3, one wait finished and one added, kept is 2: the new entry moves from index
        // 3 to 2 and the size ends at 3.
        auto tail = waits_.begin() + static_cast<std::ptrdiff_t>(count);
        auto to = waits_.begin() + static_cast<std::ptrdiff_t>(kept);
        to = std::move(tail, waits_.end(), to);
        waits_.erase(to, waits_.end());
    }
}

// The entry stays listed until ResumeDue or CancelAll compacts.
void Scheduler::Cancel(Wait& wait) {
    if (wait.finished) return;
    wait.finished = true;
    wait.cancelled = true;
    wait.handle.resume();
}

void Scheduler::CancelAll() {
    // Routines may catch the cancellation and wait again; give them a few rounds.
    for (int round = 0; round < 16 && !waits_.empty(); ++round) {
        // The copy keeps iteration valid while resumed routines append; those new waits fall to
        // the next round.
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
