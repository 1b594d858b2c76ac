/*
 * Hands actions from other threads to the main thread through a queue guarded by a mutex. Actions
 * and the wake callback run outside the lock, so they may post again without deadlock.
 */
#include "engine/dispatcher.h"

#include "engine/log.h"

namespace engine {

void MainThreadDispatcher::Post(std::function<void()> action) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(action));
        wake = wake_;
    }
    if (wake) wake();
}

void MainThreadDispatcher::SetWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

void MainThreadDispatcher::RunPending() {
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return;
        // Swapping empties the queue in one step and lets the two vectors reuse their storage.
        running_.swap(queue_);
    }
    for (auto& action : running_) {
        try {
            action();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    running_.clear();
}

std::size_t MainThreadDispatcher::PendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace engine
