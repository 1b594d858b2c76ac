/*
 * Carries a cancel request from the code that stops work to the code doing it. A source creates
 * one shared state, its tokens share ownership of that state, and a registration points at it
 * weakly so that it can take its callback off again. The atomic flag can be polled without the
 * mutex; the callback list and the id counter are plain data.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace detail {
struct CancellationState {
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    // Starts at 1, so the 0 held by a default-made registration differs from the first id.
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
};
}  // namespace detail

// Unregisters its callback when destroyed.
class CancellationRegistration {
  public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}
    // The member initialisers run first, so the assignment starts from an empty registration.
    CancellationRegistration(CancellationRegistration&& o) noexcept { *this = std::move(o); }
    CancellationRegistration& operator=(CancellationRegistration&& o) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Reset(); }
    void Reset();

  private:
    // Weak, so keeping a registration does not keep the state and its callbacks alive.
    std::weak_ptr<detail::CancellationState> state_;
    std::uint64_t id_ = 0;
};

class CancellationToken {
  public:
    CancellationToken() = default;  // never cancelled
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> s)
        : state_(std::move(s)) {}
    bool IsCancellationRequested() const { return state_ && state_->cancelled.load(); }
    bool CanBeCanceled() const { return state_ != nullptr; }
    // Throws OperationCanceled when cancelled.
    void ThrowIfCancellationRequested() const;
    // Runs `callback` on cancellation, on the cancelling thread; at once if already cancelled.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;
    static CancellationToken None() { return {}; }

  private:
    // Null in a default-made token, which then answers false to both queries.
    std::shared_ptr<detail::CancellationState> state_;
};

class CancellationSource {
  public:
    CancellationSource() : state_(std::make_shared<detail::CancellationState>()) {}
    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const { return state_->cancelled.load(); }
    // Runs the registered callbacks once, outside the lock.
    void Cancel();

  private:
    std::shared_ptr<detail::CancellationState> state_;
};

}  // namespace engine
