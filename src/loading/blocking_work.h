#pragma once

#include <functional>

#include "engine/task.h"

namespace app {

// Runs `work` on a thread of its own and resumes on the main thread at the first frame
// after it has finished, rethrowing what it threw; its end wakes the loop through the
// dispatcher, and the wait asks for no frames meanwhile. Slow disk work (fsync) goes here so the
// frame loop keeps its pace. If the wait is cancelled (engine shutdown) the thread is joined
// before the cancellation goes on, so `work` never outlives the caller's objects.
engine::Task<void> RunOffMainThread(std::function<void()> work);

}  // namespace app
