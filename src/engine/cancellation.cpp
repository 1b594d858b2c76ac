/*
 * Lets callers register callbacks that run when an operation is cancelled. Tokens, registrations
 * and the source work on one shared state, whose mutex guards the callback list.
 */
#include "engine/cancellation.h"

#include <algorithm>

#include "engine/errors.h"

namespace engine {

CancellationRegistration& CancellationRegistration::operator=(
    CancellationRegistration&& o) noexcept {
    if (this != &o) {
        Reset();
        state_ = std::move(o.state_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void CancellationRegistration::Reset() {
    // The weak pointer lets a registration outlive the state; there is then nothing to remove.
    if (auto s = state_.lock(); s && id_ != 0) {
        std::lock_guard lock(s->mutex);
        auto& cbs = s->callbacks;
        cbs.erase(std::remove_if(cbs.begin(), cbs.end(), [&](auto& p) { return p.first == id_; }),
                  cbs.end());
    }
    state_.reset();
    id_ = 0;
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceled("The operation was canceled.");
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state_) return {};
    {
        std::lock_guard lock(state_->mutex);
        // Checked under the lock, so a callback can't be added after Cancel has taken the list and
        // then never run.
        if (!state_->cancelled.load()) {
            auto id = state_->nextId++;
            state_->callbacks.emplace_back(id, std::move(callback));
            return CancellationRegistration(state_, id);
        }
    }
    callback();
    return {};
}

void CancellationSource::Cancel() {
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->cancelled.exchange(true)) return;
        callbacks.swap(state_->callbacks);
    }
    // Run after the lock is released, so a callback can itself register or reset without
    // deadlocking.
    for (auto& [id, cb] : callbacks) cb();
}

}  // namespace engine
