#include "loading/file_loader_with_events.h"

#include <utility>

namespace app {

struct FileLoaderWithEvents::State {
    LoaderEvent<> onLoadingStart;
    LoaderEvent<float> onProgressUpdate;
    LoaderEvent<LoadResult> onLoadEnd;
    LoaderEvent<> onSuccessLoadEnd;
};

FileLoaderWithEvents::FileLoaderWithEvents(IFileLoader& fileLoader)
    : _fileLoader(fileLoader), _state(std::make_shared<State>()) {
    std::weak_ptr<State> weak = _state;
    _progressSubscription = _fileLoader.AddOnProgressUpdate([weak](float progress) {
        if (auto state = weak.lock()) state->onProgressUpdate.Raise(progress);
    });
}

FileLoaderWithEvents::~FileLoaderWithEvents() {
    _fileLoader.RemoveOnProgressUpdate(_progressSubscription);
}

FileLoaderWithEvents::HandlerId FileLoaderWithEvents::AddOnLoadingStart(Handler handler) {
    return _state->onLoadingStart.Subscribe(std::move(handler));
}
void FileLoaderWithEvents::RemoveOnLoadingStart(HandlerId id) {
    _state->onLoadingStart.Unsubscribe(id);
}
FileLoaderWithEvents::HandlerId FileLoaderWithEvents::AddOnProgressUpdate(ProgressHandler handler) {
    return _state->onProgressUpdate.Subscribe(std::move(handler));
}
void FileLoaderWithEvents::RemoveOnProgressUpdate(HandlerId id) {
    _state->onProgressUpdate.Unsubscribe(id);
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

bool FileLoaderWithEvents::IsLoading() const {
    return _fileLoader.IsLoading();
}
bool FileLoaderWithEvents::IsLoaded() const {
    return _fileLoader.IsLoaded();
}
bool FileLoaderWithEvents::IsOverwriteFile() const {
    return _fileLoader.IsOverwriteFile();
}
void FileLoaderWithEvents::SetIsOverwriteFile(bool value) {
    _fileLoader.SetIsOverwriteFile(value);
}
std::string FileLoaderWithEvents::PathToFile() const {
    return _fileLoader.PathToFile();
}

engine::Task<LoadResult> FileLoaderWithEvents::Load(engine::CancellationToken token) {
    if (_fileLoader.IsLoading()) return engine::FromResult(LoadResult::InProgress);
    _state->onLoadingStart.Raise();
    return LoadWithEvents(_state, _fileLoader.Load(std::move(token)));
}

engine::Task<LoadResult> FileLoaderWithEvents::LoadWithEvents(std::shared_ptr<State> state,
                                                              engine::Task<LoadResult> load) {
    const LoadResult result = co_await load;
    if (result == LoadResult::Success) state->onSuccessLoadEnd.Raise();
    state->onLoadEnd.Raise(result);
    co_return result;
}

}  // namespace app
