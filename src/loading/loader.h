#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/cancellation.h"
#include "engine/task.h"
#include "loading/load_result.h"
#include "loading/loader_event.h"

namespace app {

// Something that loads once per Load call and reports progress from 0 to 1.
class ILoader {
  public:
    using ProgressHandler = std::function<void(float)>;
    using HandlerId = LoaderEvent<float>::Id;

    virtual ~ILoader() = default;

    virtual HandlerId AddOnProgressUpdate(ProgressHandler handler) = 0;
    virtual void RemoveOnProgressUpdate(HandlerId id) = 0;
    virtual bool IsLoading() const = 0;
    virtual bool IsLoaded() const = 0;
    virtual engine::Task<LoadResult> Load(engine::CancellationToken token) = 0;
};

// A loader whose product is one file at PathToFile().
class IFileLoader : public ILoader {
  public:
    virtual bool IsOverwriteFile() const = 0;
    virtual void SetIsOverwriteFile(bool value) = 0;
    // The full path of the target file.
    virtual std::string PathToFile() const = 0;
    // While a load runs: the bytes of the file so far and its whole size once known (else
    // 0). A loader that cannot tell answers 0.
    virtual std::uint64_t BytesDone() const { return 0; }
    virtual std::uint64_t BytesTotal() const { return 0; }
};

}  // namespace app
