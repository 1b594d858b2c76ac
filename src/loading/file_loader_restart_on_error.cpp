/*
 * Keeps calling the wrapped loader until it answers Success or Cancel, with a growing pause
 * between attempts. The loop runs on a shared State instead of the decorator, and that State's
 * flag both answers IsLoading and turns a second Load away.
 */
#include "loading/file_loader_restart_on_error.h"

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "loading/flag_scope.h"

namespace app {

struct FileLoaderRestartOnError::State {
    IFileLoader* fileLoader;
    std::int32_t maxCooldown;
    bool isLoading = false;
};

FileLoaderRestartOnError::FileLoaderRestartOnError(IFileLoader& fileLoader,
                                                   std::int32_t maxCooldown)
    : FileLoaderDecorator(fileLoader), _state(std::make_shared<State>()) {
    _state->fileLoader = &fileLoader;
    _state->maxCooldown = maxCooldown;
}

bool FileLoaderRestartOnError::IsLoading() const {
    return _state->isLoading;
}

engine::Task<LoadResult> FileLoaderRestartOnError::Load(engine::CancellationToken token) {
    if (_state->isLoading) return engine::FromResult(LoadResult::InProgress);
    return LoadWhileError(_state, std::move(token));
}

engine::Task<LoadResult> FileLoaderRestartOnError::LoadWhileError(std::shared_ptr<State> state,
                                                                  engine::CancellationToken token) {
    if (state->isLoading) co_return LoadResult::InProgress;
    // Cleared on every way out, including an exception from a wait or from the wrapped load, which
    // also ends the retries.
    FlagScope loading(state->isLoading);
    auto first = state->fileLoader->Load(token);
    LoadResult result = co_await first;
    std::int32_t cooldownBeforeNextRequest = 1;
    // InProgress is retried too: if someone else keeps the wrapped loader busy, the loop waits and
    // asks again.
    while (result != LoadResult::Success && result != LoadResult::Cancel) {
        auto wait = engine::RealDelay(cooldownBeforeNextRequest, token);
        co_await wait;
        // Raised only after a wait, so the first is 1 second whatever the maximum: a maximum of 5
        // gives 1, 2, 4, 5, 5.
        cooldownBeforeNextRequest = UpCooldown(*state, cooldownBeforeNextRequest);
        auto next = state->fileLoader->Load(token);
        result = co_await next;
    }
    co_return result;
}

std::int32_t FileLoaderRestartOnError::UpCooldown(const State& state, std::int32_t cooldown) {
    // Doubled in 64 bits: a large maximum must not wrap the wait negative.
    const std::int64_t doubled = 2 * static_cast<std::int64_t>(cooldown);
    return static_cast<std::int32_t>(std::min<std::int64_t>(doubled, state.maxCooldown));
}

}  // namespace app
