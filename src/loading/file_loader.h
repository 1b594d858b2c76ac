#pragma once

#include <memory>
#include <optional>
#include <string>

#include "loading/loader.h"
#include "loading/loading_services.h"
#include "loading/web_request_raw_loader.h"

namespace app {

// Copies the packaged file named by a file key to the same name under the persistent data
// directory, and turns every outcome, reported or raised, into one LoadResult.
//
// Success means a complete file is at PathToFile(). A load in flight keeps the loader's
// state alive, so the loader may be destroyed while its task runs on.
// Where a FileLoader takes its file from, and what the file must be.
struct FileSource {
    // "" for the packaged file; else the location to download (any the request facility
    // reads).
    std::string location;
    // Checked before the file goes into place: a file that differs ends as Damaged.
    std::optional<ExpectedFile> expected;
    // A cut download stays under the data folder and the next load continues it.
    bool resumable = false;
};

class FileLoader : public IFileLoader {
  public:
    // `fileKey`: the file's name relative to the packaged asset folder (sub-folders allowed).
    // A key that is empty, absolute or climbs out with ".." never loads (InternalError).
    FileLoader(std::string fileKey, const LoadingServices& services, FileSource source = {});
    ~FileLoader() override;
    FileLoader(const FileLoader&) = delete;
    FileLoader& operator=(const FileLoader&) = delete;

    HandlerId AddOnProgressUpdate(ProgressHandler handler) override;
    void RemoveOnProgressUpdate(HandlerId id) override;
    bool IsLoading() const override;
    // A file exists at PathToFile() now (whoever wrote it).
    bool IsLoaded() const override;
    bool IsOverwriteFile() const override;
    void SetIsOverwriteFile(bool value) override;
    std::string PathToFile() const override;
    std::uint64_t BytesDone() const override;
    std::uint64_t BytesTotal() const override;

    // InProgress while this loader is copying; Success at once for an existing target when
    // overwriting is off; otherwise the copy's result. Never ends with a raised failure of
    // the copy.
    engine::Task<LoadResult> Load(engine::CancellationToken token) override;

    // Shared with the loads in flight.
    struct State;

  private:
    static engine::Task<LoadResult> LoadFile(std::shared_ptr<State> state,
                                             engine::CancellationToken token);
    static engine::Task<LoadResult> LoadWithTryCatch(std::shared_ptr<State> state,
                                                     engine::CancellationToken token);

    std::shared_ptr<State> _state;
};

// Where a resumable download of `fileKey` expecting `sha256` keeps its part, under the data
// folder: one file per entry and expected file, so a changed file never continues an old part.
std::string PartialDownloadPath(const LoadingServices& services, const std::string& fileKey,
                                const std::string& sha256);
// The folder of the data directory that holds those parts.
inline constexpr const char* kPartialDownloadsFolder = ".downloads";
// The part's file name within it: "<fileKey with '/' as '_'>-<sha256>.part"; a download with
// no expected hash uses kUncheckedPartHash.
std::string PartialDownloadName(const std::string& fileKey, const std::string& sha256);
inline constexpr const char* kUncheckedPartHash = "unchecked";

// engine::ArgumentError unless `fileKey` is a non-empty relative path that stays inside the
// folder it is joined to.
void CheckFileKey(const std::string& fileKey);

}  // namespace app
