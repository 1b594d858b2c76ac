/*
 * Announces the start and end of each load that the wrapped loader is free to take. Load raises
 * the start event and starts the wrapped load, then LoadWithEvents awaits it and raises the end
 * events from the shared State, so subscribers are still called if the decorator has gone.
 */
#include "loading/file_loader_with_events.h"

#include <utility>

namespace app {

struct FileLoaderWithEvents::State {
    LoaderEvent<> onLoadingStart;
    LoaderEvent<LoadResult> onLoadEnd;
    LoaderEvent<> onSuccessLoadEnd;
};

FileLoaderWithEvents::FileLoaderWithEvents(IFileLoader& fileLoader)
    : FileLoaderDecorator(fileLoader), _state(std::make_shared<State>()) {}

FileLoaderWithEvents::HandlerId FileLoaderWithEvents::AddOnLoadingStart(Handler handler) {
    return _state->onLoadingStart.Subscribe(std::move(handler));
}
void FileLoaderWithEvents::RemoveOnLoadingStart(HandlerId id) {
    _state->onLoadingStart.Unsubscribe(id);
}
FileLoaderWithEvents::HandlerId FileLoaderWithEvents::AddOnLoadEnd(ResultHandler handler) {
    return _state->onLoadEnd.Subscribe(std::move(handler));
}
void FileLoaderWithEvents::RemoveOnLoadEnd(HandlerId id) {
    _state->onLoadEnd.Unsubscribe(id);
}
FileLoaderWithEvents::HandlerId FileLoaderWithEvents::AddOnSuccessLoadEnd(Handler handler) {
    return _state->onSuccessLoadEnd.Subscribe(std::move(handler));
}
void FileLoaderWithEvents::RemoveOnSuccessLoadEnd(HandlerId id) {
    _state->onSuccessLoadEnd.Unsubscribe(id);
}

engine::Task<LoadResult> FileLoaderWithEvents::Load(engine::CancellationToken token) {
    // The wrapped loader's own flag is asked, so a load begun on it directly also counts as busy.
    if (WrappedLoader().IsLoading()) return engine::FromResult(LoadResult::InProgress);
    // Raised before the wrapped Load is called, so listeners hear of the start ahead of its work.
    _state->onLoadingStart.Raise();
    return LoadWithEvents(_state, WrappedLoader().Load(std::move(token)));
}

engine::Task<LoadResult> FileLoaderWithEvents::LoadWithEvents(std::shared_ptr<State> state,
                                                              engine::Task<LoadResult> load) {
    // An exception leaves here, skipping both raises below.
    const LoadResult result = co_await load;
    if (result == LoadResult::Success) state->onSuccessLoadEnd.Raise();
    // Also raised for Cancel and the error results, so listeners must look at the value.
    state->onLoadEnd.Raise(result);
    co_return result;
}

}  // namespace app
