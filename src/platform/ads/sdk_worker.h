#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// The stand-in SDKs' own thread: runs each posted action after its delay of real time, in
// order of due time (posting order among equals). The thread starts with the first post.
// Stops, dropping what is still due, when destroyed.
class SdkWorker {
  public:
    SdkWorker();
    ~SdkWorker();
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    void Post(std::function<void()> action, std::int32_t delayMs = 0);
    bool IsWorkerThread() const;
    std::size_t PendingCount() const;

  private:
    struct Item {
        std::chrono::steady_clock::time_point due;
        std::uint64_t order;
        std::function<void()> action;
    };
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Item> items_;
    std::uint64_t nextOrder_ = 0;
    bool stopping_ = false;
    std::thread thread_;
    std::thread::id threadId_;  // set under the mutex, read by any thread
};

}  // namespace platform
