/*
 * Forwards the file's properties to the wrapped loader and relays its progress through an event of
 * its own, so subscribers attach to the decorator. Load is left to the deriving class.
 */
#include "loading/file_loader_decorator.h"

#include <utility>

namespace app {

FileLoaderDecorator::FileLoaderDecorator(IFileLoader& fileLoader)
    : _fileLoader(fileLoader), _onProgressUpdate(std::make_shared<LoaderEvent<float>>()) {
    // The handler holds no ownership, so a progress call arriving after the event is gone does
    // nothing.
    std::weak_ptr<LoaderEvent<float>> weak = _onProgressUpdate;
    _progressSubscription = _fileLoader.AddOnProgressUpdate([weak](float progress) {
        if (auto event = weak.lock()) event->Raise(progress);
    });
}

FileLoaderDecorator::~FileLoaderDecorator() {
    // Without this the wrapped loader would keep one dead handler for each decorator that had
    // wrapped it.
    _fileLoader.RemoveOnProgressUpdate(_progressSubscription);
}

FileLoaderDecorator::HandlerId FileLoaderDecorator::AddOnProgressUpdate(ProgressHandler handler) {
    return _onProgressUpdate->Subscribe(std::move(handler));
}
void FileLoaderDecorator::RemoveOnProgressUpdate(HandlerId id) {
    _onProgressUpdate->Unsubscribe(id);
}
bool FileLoaderDecorator::IsLoading() const {
    return _fileLoader.IsLoading();
}
bool FileLoaderDecorator::IsLoaded() const {
    return _fileLoader.IsLoaded();
}
bool FileLoaderDecorator::IsOverwriteFile() const {
    return _fileLoader.IsOverwriteFile();
}
void FileLoaderDecorator::SetIsOverwriteFile(bool value) {
    _fileLoader.SetIsOverwriteFile(value);
}
std::string FileLoaderDecorator::PathToFile() const {
    return _fileLoader.PathToFile();
}

}  // namespace app
