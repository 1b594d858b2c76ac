#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/cancellation.h"

namespace engine {

// Suspended routines waiting for a frame, a time or a condition; resumed by the frame loop.
class Scheduler {
  public:
    // Woken: a condition tested at each frame that runs, asking for none itself; whatever
    // makes it hold wakes the loop (posts through the dispatcher).
    enum class Kind { NextFrame, GameTime, RealTime, Until, Woken };

    struct Wait {
        std::coroutine_handle<> handle;
        Kind kind = Kind::NextFrame;
        double due = 0;
        std::int64_t frame = 0;
        std::function<bool()> predicate;
        bool finished = false;
        bool cancelled = false;
        CancellationRegistration registration;
    };

    void Add(std::shared_ptr<Wait> wait) { waits_.push_back(std::move(wait)); }

    // The resumption phase: resumes every wait created before this frame whose moment has come.
    void ResumeDue(std::int64_t frame, double gameTime, double realTime);
    // Resumes every wait as cancelled; used when the engine shuts down.
    void CancelAll();
    // Ends a wait at once as cancelled (main thread).
    static void Cancel(Wait& wait);
    std::size_t PendingCount() const;
    // The earliest moment a wait may be due: 0 for next-frame waits and conditions (tested
    // every frame), else the nearest game-time due (in game time) and real-time due. Woken
    // waits ask for nothing.
    struct NextDue {
        bool everyFrame = false;
        double gameTime = std::numeric_limits<double>::infinity();
        double realTime = std::numeric_limits<double>::infinity();
    };
    NextDue Next() const;

  private:
    std::vector<std::shared_ptr<Wait>> waits_;
};

}  // namespace engine
