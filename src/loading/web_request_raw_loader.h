#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/cancellation.h"
#include "engine/errors.h"
#include "engine/task.h"
#include "loading/load_result.h"
#include "loading/loader_event.h"

namespace platform {
class FileSystem;
class WebRequestFactory;
}  // namespace platform

namespace app {

// Copies one location into one file through a GET request whose body goes into a temporary
// "<random>.temp" beside the target. The temporary file is fsynced, renamed onto the target
// only when the request reported no error and no target has appeared, and the directory is
// fsynced after the rename; the temporary file never survives a Load.
//
// The file system and the request factory must outlive the loader. A transfer keeps the
// loader's state alive, so destroying the loader mid-transfer is safe: the transfer runs to
// its end without raising progress any more.
// What a finished file must be.
struct ExpectedFile {
    std::string sha256;  // lowercase hex
    std::uint64_t size = 0;
};

// A file whose size or SHA-256 differs from what was expected.
class DamagedFileError : public engine::Error {
  public:
    using engine::Error::Error;
};

class WebRequestRawLoader {
  public:
    using ProgressHandler = std::function<void(float)>;
    using HandlerId = LoaderEvent<float>::Id;

    WebRequestRawLoader(platform::FileSystem& fileSystem, platform::WebRequestFactory& requests);
    ~WebRequestRawLoader();
    WebRequestRawLoader(const WebRequestRawLoader&) = delete;
    WebRequestRawLoader& operator=(const WebRequestRawLoader&) = delete;

    HandlerId AddOnProgressUpdate(ProgressHandler handler);
    void RemoveOnProgressUpdate(HandlerId id);

    // While a transfer runs, start syncing what has arrived so far (on a worker thread, at
    // most every 50 ms), so the disk works during the copy and the final fsync is short.
    // Off at construction.
    void SetEarlyWriteback(bool enabled);

    // The file the transfer must give: checked (size, then SHA-256, hashed while it is
    // written) before the rename into place. A file that differs is removed and the load
    // raises DamagedFileError; an older copy at the target stays. None by default.
    void SetExpectedFile(std::optional<ExpectedFile> expected);

    // Downloads into `partialPath` (its folder is made) instead of a random temporary file
    // beside the target, and keeps it, with the ETag beside it, when the transfer is cut or
    // cancelled, so the next Load continues it with a range request. Any other end removes
    // both. A partial answer that does not continue it, or a 416, starts once more from zero.
    void SetResumeFile(std::string partialPath);

    // The bytes in the file so far and the whole size, once known (else 0); 0 and 0 while
    // no transfer runs.
    std::uint64_t BytesDone() const;
    std::uint64_t BytesTotal() const;

    // True from the creation of the request until the transfer has ended and, when it
    // succeeded, its file is durably in place.
    bool IsLoading() const;

    // Runs synchronously up to the first frame yield of the request loop. Ends with the
    // status the request reported, or with a raised failure (cancellation included) after
    // the clean-up.
    engine::Task<LoadStatus> Load(std::string urlToDownloadFrom, std::string filePathToWrite,
                                  bool overwriteFile, engine::CancellationToken token);

    // Shared with the transfers in flight.
    struct State;

  private:
    std::shared_ptr<State> _state;
};

}  // namespace app
