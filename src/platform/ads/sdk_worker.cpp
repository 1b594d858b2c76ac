#include "platform/ads/sdk_worker.h"

#include <algorithm>

#include "engine/log.h"

namespace platform {

SdkWorker::SdkWorker() : thread_([this] { Run(); }) {}

SdkWorker::~SdkWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SdkWorker::Post(std::function<void()> action, std::int32_t delayMs) {
    {
        std::lock_guard lock(mutex_);
        items_.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs),
                          nextOrder_++, std::move(action)});
    }
    wake_.notify_all();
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
