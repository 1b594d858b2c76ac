#include "platform/ads/sdk_worker.h"

#include <algorithm>

#include "engine/log.h"

namespace platform {

SdkWorker::SdkWorker() = default;

SdkWorker::~SdkWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SdkWorker::Post(std::function<void()> action, std::int32_t delayMs) {
    {
        std::lock_guard lock(mutex_);
        items_.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs),
                          nextOrder_++, std::move(action)});
        // Started by the first post: the start (to its first frame) asks nothing of the SDKs,
        // and a thread made there is paid for before the first frame.
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
            threadId_ = thread_.get_id();
        }
    }
    wake_.notify_all();
}

bool SdkWorker::IsWorkerThread() const {
    std::lock_guard lock(mutex_);
    return std::this_thread::get_id() == threadId_;
}

std::size_t SdkWorker::PendingCount() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

void SdkWorker::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (items_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first =
            std::min_element(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        if (first->due > std::chrono::steady_clock::now()) {
            // A copy: a post while waiting may move the items.
            const auto due = first->due;
            wake_.wait_until(lock, due);
            continue;
        }
        auto action = std::move(first->action);
        items_.erase(first);
        lock.unlock();
        try {
            action();
        } catch (...) {
            engine::Log::Exception(std::current_exception());
        }
        lock.lock();
    }
}

}  // namespace platform
