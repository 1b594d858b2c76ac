/*
 * Brings one file, packaged or downloaded, to its place under the data directory and reduces what
 * happens to a single LoadResult. Load goes through LoadFile, which answers early when a transfer
 * is running or the file is already there, to LoadWithTryCatch, which checks the key and awaits
 * the raw loader. A raised failure is sorted by MapFailure, a reported one by the returned status.
 * Each load shares ownership of the state holding the raw loader, the progress event and the
 * overwrite flag.
 */
#include "loading/file_loader.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/errors.h"
#include "engine/log.h"
#include "loading/web_request_raw_loader.h"
#include "platform/analytics.h"
#include "platform/files/file_system.h"
#include "platform/paths.h"

namespace app {

struct FileLoader::State {
    State(std::string key, const LoadingServices& s, FileSource from)
        : fileKey(std::move(key)),
          source(std::move(from)),
          services(s),
          pathToFile(s.fileSystem->Join(s.paths->DataDir(), fileKey)),
          rawLoader(*s.fileSystem, *s.webRequests) {
        rawLoader.SetEarlyWriteback(true);
        rawLoader.SetExpectedFile(source.expected);
    }

    // Must stay declared before pathToFile: members are initialised in declaration order, and the
    // path is built from this one.
    std::string fileKey;
    FileSource source;
    LoadingServices services;
    std::string pathToFile;
    WebRequestRawLoader rawLoader;
    LoaderEvent<float> onProgressUpdate;
    bool isOverwriteFile = false;
};

namespace {

constexpr const char* kDiskFull = "Disk full.";

bool Contains(const std::string& text, const char* fragment) {
    return text.find(fragment) != std::string::npos;
}

// Turns the throwing check into a yes or no for callers that must not fail on a bad key. Only
// ArgumentError means no; anything else raised passes through.
bool IsSafeFileKey(const std::string& fileKey) {
    try {
        CheckFileKey(fileKey);
        return true;
    } catch (const engine::ArgumentError&) {
        return false;
    }
}

// The raised-failure table: first match wins.
LoadResult MapFailure(std::exception_ptr failure, platform::Analytics& analytics) {
    // Handlers are tried from the top, so std::exception has to stay below the specific types.
    // Placed higher it would also catch std::invalid_argument and std::out_of_range, and their
    // InternalError would become UnknownError.
    try {
        std::rethrow_exception(failure);
    } catch (const engine::OperationCanceled&) {
        return LoadResult::Cancel;
    } catch (const DamagedFileError& e) {
        engine::Log::Error(e.what());
        analytics.LogEvent("Install file damaged", {{"Reason", std::string(e.what())}});
        return LoadResult::Damaged;
    } catch (const engine::HttpRequestError& e) {
        engine::Log::Exception(e);
        return LoadResult::ConnectionError;
    } catch (const engine::WebError& e) {
        engine::Log::Exception(e);
        return LoadResult::ConnectionError;
    } catch (const engine::FileNotFoundError& e) {
        engine::Log::Exception(e);
        return LoadResult::InternalError;
    } catch (const engine::ArgumentError& e) {
        engine::Log::Exception(e);
        return LoadResult::InternalError;
    } catch (const std::invalid_argument& e) {
        engine::Log::Exception(e);
        return LoadResult::InternalError;
    } catch (const std::out_of_range& e) {
        engine::Log::Exception(e);
        return LoadResult::InternalError;
    } catch (const engine::AccessDeniedError& e) {
        engine::Log::Exception(e);
        return LoadResult::NoAccess;
    } catch (const std::exception& e) {
        // Recognised by its text alone and returned without a log line or report. An exception
        // caught by an earlier handler keeps that handler's result even if it carries this text.
        if (Contains(e.what(), kDiskFull)) return LoadResult::DiskIsFull;
        engine::Log::Exception(e);
        analytics.ReportUnhandledException(e);
        return LoadResult::UnknownError;
    } catch (...) {
        engine::Log::Exception(failure);
        analytics.ReportUnhandledException(failure);
        return LoadResult::UnknownError;
    }
}

}  // namespace

void CheckFileKey(const std::string& fileKey) {
    if (fileKey.empty()) throw engine::ArgumentError("The file key is empty");
    if (fileKey.find('\0') != std::string::npos) {
        throw engine::ArgumentError("The file key contains a null character");
    }
    const std::filesystem::path path(fileKey);
    // The root test also refuses a Windows key such as "C:x", which has a drive but is not
    // absolute.
    if (path.is_absolute() || path.has_root_path()) {
        throw engine::ArgumentError("The file key '" + fileKey + "' is not a relative path");
    }
    // Whole path parts are compared, so "a..b/c" passes, while "maps/../x" is refused even though
    // it would end inside the folder.
    for (const auto& part : path) {
        if (part == "..") {
            throw engine::ArgumentError("The file key '" + fileKey + "' leaves its folder");
        }
    }
}

std::string PartialDownloadName(const std::string& fileKey, const std::string& sha256) {
    std::string name = fileKey;
    // Without its slashes the key becomes one file name, so no sub-folders are needed:
    // "maps/a.json" with hash "abc" gives "maps_a.json-abc.part".
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return name + "-" + sha256 + ".part";
}

std::string PartialDownloadPath(const LoadingServices& services, const std::string& fileKey,
                                const std::string& sha256) {
    return services.fileSystem->Join(
        services.fileSystem->Join(services.paths->DataDir(), kPartialDownloadsFolder),
        PartialDownloadName(fileKey, sha256));
}

FileLoader::FileLoader(std::string fileKey, const LoadingServices& services, FileSource source) {
    services.Check();
    _state = std::make_shared<State>(std::move(fileKey), services, std::move(source));
    // Read from the state because the parameter has been moved from by now.
    const FileSource& from = _state->source;
    // A bad key gets no resume path, so it is never joined into one. The constructor does not
    // raise for it; the load reports it later.
    if (from.resumable && IsSafeFileKey(_state->fileKey)) {
        _state->rawLoader.SetResumeFile(PartialDownloadPath(
            services, _state->fileKey, from.expected ? from.expected->sha256 : kUncheckedPartHash));
    }
    // A shared pointer here would close a cycle from state to raw loader to handler and back, and
    // the state would never be freed.
    State* state = _state.get();
    // The raw loader lives inside the state, so the handler never outlives it.
    _state->rawLoader.AddOnProgressUpdate(
        [state](float progress) { state->onProgressUpdate.Raise(progress); });
}

FileLoader::~FileLoader() {
    // A load in flight may keep the state alive after this, so the subscribers are dropped here
    // and hear no progress from a loader that is gone.
    _state->onProgressUpdate.Clear();
}

FileLoader::HandlerId FileLoader::AddOnProgressUpdate(ProgressHandler handler) {
    return _state->onProgressUpdate.Subscribe(std::move(handler));
}

void FileLoader::RemoveOnProgressUpdate(HandlerId id) {
    _state->onProgressUpdate.Unsubscribe(id);
}

bool FileLoader::IsLoading() const {
    return _state->rawLoader.IsLoading();
}

bool FileLoader::IsLoaded() const {
    // The key is tested first, so "../x" counts as not loaded even when a file exists at that
    // place.
    return IsSafeFileKey(_state->fileKey) &&
           _state->services.fileSystem->Exists(_state->pathToFile);
}

bool FileLoader::IsOverwriteFile() const {
    return _state->isOverwriteFile;
}

void FileLoader::SetIsOverwriteFile(bool value) {
    _state->isOverwriteFile = value;
}

std::string FileLoader::PathToFile() const {
    return _state->pathToFile;
}

std::uint64_t FileLoader::BytesDone() const {
    return _state->rawLoader.BytesDone();
}

std::uint64_t FileLoader::BytesTotal() const {
    return _state->rawLoader.BytesTotal();
}

engine::Task<LoadResult> FileLoader::Load(engine::CancellationToken token) {
    // The state is passed by value to a static coroutine, whose frame then holds its own share and
    // never touches this object.
    return LoadFile(_state, std::move(token));
}

engine::Task<LoadResult> FileLoader::LoadFile(std::shared_ptr<State> state,
                                              engine::CancellationToken token) {
    if (state->rawLoader.IsLoading()) co_return LoadResult::InProgress;
    // A bad key does not take this shortcut: it goes on to LoadWithTryCatch, where the check
    // raises and the answer is InternalError.
    if (IsSafeFileKey(state->fileKey) && state->services.fileSystem->Exists(state->pathToFile) &&
        !state->isOverwriteFile) {
        co_return LoadResult::Success;
    }
    auto load = LoadWithTryCatch(state, std::move(token));
    co_return co_await load;
}

engine::Task<LoadResult> FileLoader::LoadWithTryCatch(std::shared_ptr<State> state,
                                                      engine::CancellationToken token) {
    if (state->rawLoader.IsLoading()) co_return LoadResult::InProgress;
    const LoadingServices& services = state->services;

    std::optional<LoadStatus> status;
    std::exception_ptr failure;
    try {
        // Stands inside the try so that a bad key is mapped like any other failure instead of
        // reaching the caller as an exception.
        CheckFileKey(state->fileKey);
        const std::string source =
            state->source.location.empty()
                ? services.fileSystem->Join(services.paths->AssetsDir(), state->fileKey)
                : state->source.location;
        auto transfer =
            state->rawLoader.Load(source, state->pathToFile, state->isOverwriteFile, token);
        status.emplace(co_await transfer);
    } catch (...) {
        failure = std::current_exception();
    }
    // After a failure the status is still empty, so this return has to come before the status is
    // read below.
    if (failure) co_return MapFailure(failure, *services.analytics);

    // A full medium met while the body was written arrives as the request's text; it is
    // the same failure as a raised one.
    const auto& error = status->Error();
    // Has to run before GetLoadResult, which has no entry for this text and would report it and
    // answer UnknownError.
    if (status->ResponseCode() == 0 && error && Contains(*error, kDiskFull)) {
        co_return LoadResult::DiskIsFull;
    }

    const LoadResult result = status->GetLoadResult(*services.analytics);
    if (result == LoadResult::Success && !services.fileSystem->Exists(state->pathToFile)) {
        // Code 200 with an error text moves nothing: that is no success.
        status->ReportError(*services.analytics);
        co_return LoadResult::UnknownError;
    }
    co_return result;
}

}  // namespace app
