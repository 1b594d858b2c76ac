#pragma once

#include <functional>
#include <memory>

#include "loading/file_loader_decorator.h"

namespace app {

// Adds start and end events to any file loader. The wrapped loader is not owned and must
// outlive this decorator; a load in flight keeps the decorator's own state alive.
class FileLoaderWithEvents : public FileLoaderDecorator {
  public:
    using Handler = std::function<void()>;
    using ResultHandler = std::function<void(LoadResult)>;

    explicit FileLoaderWithEvents(IFileLoader& fileLoader);

    HandlerId AddOnLoadingStart(Handler handler);
    void RemoveOnLoadingStart(HandlerId id);
    HandlerId AddOnLoadEnd(ResultHandler handler);
    void RemoveOnLoadEnd(HandlerId id);
    // Raised before OnLoadEnd for every load that ends in Success.
    HandlerId AddOnSuccessLoadEnd(Handler handler);
    void RemoveOnSuccessLoadEnd(HandlerId id);

    // InProgress without events when the wrapped loader is busy; otherwise OnLoadingStart,
    // the wrapped load, [OnSuccessLoadEnd,] OnLoadEnd(result). A raised failure of the
    // wrapped load goes to the caller without end events.
    engine::Task<LoadResult> Load(engine::CancellationToken token) override;

    struct State;

  private:
    static engine::Task<LoadResult> LoadWithEvents(std::shared_ptr<State> state,
                                                   engine::Task<LoadResult> load);

    std::shared_ptr<State> _state;
};

}  // namespace app
