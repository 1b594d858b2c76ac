#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

class Component;

// The app-wide handler for errors that escape a task nobody awaits.
// The default logs them at exception level; cancellation is not reported.
void SetUnhandledErrorHandler(std::function<void(std::exception_ptr)> handler);
void ReportUnhandledError(std::exception_ptr error);

namespace detail {

// Keeps a component's memory valid while a routine it started still runs.
std::shared_ptr<const void> RetainComponent(const Component& component);

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    std::shared_ptr<const void> owner;
    bool detached = false;
    bool observed = false;

    PromiseBase() = default;
    // A member coroutine receives its object first: components stay alive while it runs.
    template <class First, class... Rest>
    explicit PromiseBase(First& first, Rest&...) {
        if constexpr (std::is_base_of_v<Component, std::remove_cv_t<First>>) {
            owner = RetainComponent(first);
        }
    }

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }

    void ReportIfUnobserved() noexcept {
        if (error && !observed) {
            observed = true;
            ReportUnhandledError(error);
        }
    }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto& p = h.promise();
            if (p.continuation) return p.continuation;
            if (p.detached) {
                p.ReportIfUnobserved();
                h.destroy();
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
};

template <class T>
struct Promise;

}  // namespace detail

// A coroutine that starts at once and runs synchronously to its first suspension.
// Dropping an unfinished task lets it run on; an error it then raises goes to the
// app-wide handler, as with Forget().
template <class T = void>
class [[nodiscard]] Task {
  public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Release();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Release(); }

    bool IsValid() const { return static_cast<bool>(h_); }
    bool IsDone() const { return !h_ || h_.done(); }
    bool IsFaulted() const { return h_ && h_.done() && h_.promise().error; }

    // Hands the task to the app-wide handler and lets it run on.
    void Forget() { Release(); }

    // For finished tasks: the value, or the error rethrown.
    decltype(auto) Result() {
        auto& p = h_.promise();
        p.observed = true;
        if (p.error) std::rethrow_exception(p.error);
        if constexpr (!std::is_void_v<T>) return std::move(*p.value);
    }

    struct Awaiter {
        Handle h;
        bool await_ready() const noexcept { return !h || h.done(); }
        void await_suspend(std::coroutine_handle<> cont) noexcept {
            h.promise().continuation = cont;
        }
        T await_resume() {
            auto& p = h.promise();
            p.observed = true;
            if (p.error) std::rethrow_exception(p.error);
            if constexpr (!std::is_void_v<T>) return std::move(*p.value);
        }
    };
    Awaiter operator co_await() & noexcept { return Awaiter{h_}; }
    Awaiter operator co_await() && noexcept { return Awaiter{h_}; }

  private:
    void Release() {
        if (!h_) return;
        auto h = std::exchange(h_, {});
        if (h.done()) {
            h.promise().ReportIfUnobserved();
            h.destroy();
        } else {
            h.promise().detached = true;
        }
    }

    Handle h_;
};

namespace detail {

template <class T>
struct Promise : PromiseBase {
    using PromiseBase::PromiseBase;
    std::optional<T> value;
    Task<T> get_return_object() {
        return Task<T>(std::coroutine_handle<Promise>::from_promise(*this));
    }
    template <class U>
    requires std::convertible_to<U&&, T>
    void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
};

template <>
struct Promise<void> : PromiseBase {
    using PromiseBase::PromiseBase;
    Task<void> get_return_object() {
        return Task<void>(std::coroutine_handle<Promise>::from_promise(*this));
    }
    void return_void() {}
};

}  // namespace detail

// A task that has already finished (with a value).
template <class T>
Task<T> FromResult(T value) {
    co_return value;
}
inline Task<void> CompletedTask() {
    co_return;
}

}  // namespace engine
