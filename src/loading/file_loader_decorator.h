#pragma once

#include <memory>
#include <string>

#include "loading/loader.h"
#include "loading/loader_event.h"

namespace app {

// What a file-loader decorator passes through to the loader it wraps: the file's properties
// and the progress events. The wrapped loader is not owned and must outlive the decorator;
// the decorator stops listening to it when it goes.
class FileLoaderDecorator : public IFileLoader {
  public:
    ~FileLoaderDecorator() override;
    FileLoaderDecorator(const FileLoaderDecorator&) = delete;
    FileLoaderDecorator& operator=(const FileLoaderDecorator&) = delete;

    HandlerId AddOnProgressUpdate(ProgressHandler handler) override;
    void RemoveOnProgressUpdate(HandlerId id) override;
    // The wrapped loader's flag.
    bool IsLoading() const override;
    bool IsLoaded() const override;
    bool IsOverwriteFile() const override;
    void SetIsOverwriteFile(bool value) override;
    std::string PathToFile() const override;

  protected:
    explicit FileLoaderDecorator(IFileLoader& fileLoader);

    IFileLoader& WrappedLoader() const { return _fileLoader; }

  private:
    IFileLoader& _fileLoader;
    // Reached from the wrapped loader's handler through a weak pointer only.
    std::shared_ptr<LoaderEvent<float>> _onProgressUpdate;
    HandlerId _progressSubscription = 0;
};

}  // namespace app
