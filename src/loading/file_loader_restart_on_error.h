#pragma once

#include <cstdint>
#include <memory>

#include "loading/file_loader_decorator.h"

namespace app {

// Repeats a load that ends in anything but Success or Cancel, after real-time waits of
// 1, 2, 4, ... seconds capped at the maximum. The wrapped loader is not owned and must
// outlive this decorator and every load of it in flight.
class FileLoaderRestartOnError : public FileLoaderDecorator {
  public:
    static constexpr std::int32_t kDefaultMaxCooldown = 32;

    explicit FileLoaderRestartOnError(IFileLoader& fileLoader)
        : FileLoaderRestartOnError(fileLoader, kDefaultMaxCooldown) {}
    // `maxCooldown` in seconds, zero or more.
    FileLoaderRestartOnError(IFileLoader& fileLoader, std::int32_t maxCooldown);

    // True while the retry loop runs (not the wrapped loader's flag).
    bool IsLoading() const override;

    // InProgress at once while the loop runs. Cancelling `token` during a wait ends the
    // task with engine::OperationCanceled.
    engine::Task<LoadResult> Load(engine::CancellationToken token) override;

    struct State;

  private:
    static engine::Task<LoadResult> LoadWhileError(std::shared_ptr<State> state,
                                                   engine::CancellationToken token);
    static std::int32_t UpCooldown(const State& state, std::int32_t cooldown);

    std::shared_ptr<State> _state;
};

}  // namespace app
