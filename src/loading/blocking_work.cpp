#include "loading/blocking_work.h"

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

#include "engine/engine.h"

namespace app {

namespace {

struct Job {
    std::atomic<bool> done{false};
    std::exception_ptr error;
    std::thread thread;
};

}  // namespace

// Coroutines here name every awaited object first: temporaries inside a co_await
// expression are mishandled by g++ 12.
engine::Task<void> RunOffMainThread(std::function<void()> work) {
    auto job = std::make_shared<Job>();
    // The end is posted to the main thread: the loop wakes and resumes the routine at once
    // instead of polling every frame. The engine joins this thread before its dispatcher goes
    // (shutdown cancels the wait below, which joins).
    engine::Engine* engine = engine::Engine::TryCurrent();
    engine::MainThreadDispatcher* dispatcher = engine ? &engine->Dispatcher() : nullptr;
    job->thread = std::thread([job = job.get(), work = std::move(work), dispatcher] {
        try {
            work();
        } catch (...) {
            job->error = std::current_exception();
        }
        job->done.store(true, std::memory_order_release);
        if (dispatcher) dispatcher->Post([] {});
    });
    std::exception_ptr waitError;
    try {
        auto finished =
            engine::WaitUntilWoken([job] { return job->done.load(std::memory_order_acquire); });
        co_await finished;
    } catch (...) {
        waitError = std::current_exception();
    }
    job->thread.join();
    if (waitError) std::rethrow_exception(waitError);
    if (job->error) std::rethrow_exception(job->error);
}

}  // namespace app
