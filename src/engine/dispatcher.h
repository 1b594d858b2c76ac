#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Actions posted from any thread run on the main thread at the dispatcher phase of the
// next frame, in posting order.
class MainThreadDispatcher {
  public:
    void Post(std::function<void()> action);
    // Main thread: runs what was posted before this call; what the actions post waits a frame.
    void RunPending();
    std::size_t PendingCount() const;
    // Called (on the posting thread) after each post, e.g. to end the frame loop's wait.
    void SetWake(std::function<void()> wake);

  private:
    mutable std::mutex mutex_;
    std::function<void()> wake_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_;
};

}  // namespace engine
