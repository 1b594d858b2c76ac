#include "loading/web_request_raw_loader.h"

#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "engine/engine.h"
#include "engine/errors.h"
#include "loading/blocking_work.h"
#include "loading/flag_scope.h"
#include "platform/files/file_system.h"
#include "platform/sha256.h"
#include "platform/web/web_reason_texts.h"
#include "platform/web/web_request.h"

namespace app {

struct WebRequestRawLoader::State {
    platform::FileSystem* fileSystem;
    platform::WebRequestFactory* requests;
    float preventProgress = -1.0f;
    LoaderEvent<float> onProgressUpdate;
    bool isLoading = false;
    // The finished transfer's file is being synced and moved into place.
    bool isFinishing = false;
    bool earlyWriteback = false;
    std::optional<ExpectedFile> expected;
    std::string resumeFile;
    // The request of the transfer in flight, for its byte counts.
    platform::WebRequest* current = nullptr;
};

namespace {

using State = WebRequestRawLoader::State;

// Ends a transfer however it ends: not loading, no progress raised yet.
class TransferScope {
  public:
    explicit TransferScope(State& state) : _state(state) { _state.isLoading = true; }
    ~TransferScope() {
        _state.isLoading = false;
        _state.preventProgress = -1.0f;
    }
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;

  private:
    State& _state;
};

bool Approximately(float a, float b) {
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

void InvokeOnProgressUpdateIfProgressChanged(State& state, float progress) {
    if (Approximately(progress, state.preventProgress)) return;
    state.onProgressUpdate.Raise(progress);
    state.preventProgress = progress;
}

// Starts writing a file that is still being filled to the disk, so the final fsync finds
// little left to do and the disk works while the copy runs. At most one sync at a time,
// none more often than every kInterval seconds, none while nothing new arrived. Best effort:
// its failures are ignored. A sync still running when the transfer ends is left to finish
// on its own; the engine joins it at its next frame or at shutdown.
class EarlyWriteback {
  public:
    static constexpr double kInterval = 0.05;

    EarlyWriteback(platform::FileSystem* fs, std::string path, bool enabled)
        : _fs(fs), _path(std::move(path)), _enabled(enabled) {}

    void Poll(float progress) {
        if (!_enabled || !(progress > _lastProgress)) return;
        if (_sync && !_sync->IsDone()) return;
        const double now = engine::Time::RealSinceStart();
        if (_sync && now - _lastStart < kInterval) return;
        _lastStart = now;
        _lastProgress = progress;
        std::function<void()> work = [fs = _fs, path = _path] {
            try {
                fs->FsyncFile(path);
            } catch (...) {
            }
        };
        _sync.emplace(RunOffMainThread(std::move(work)));
    }

  private:
    platform::FileSystem* _fs;
    std::string _path;
    bool _enabled;
    float _lastProgress = 0.0f;
    double _lastStart = 0.0;
    std::optional<engine::Task<void>> _sync;
};

// Forgets the request in flight however the transfer ends.
class CurrentRequestScope {
  public:
    CurrentRequestScope(State& state, platform::WebRequest* request) : _state(state) {
        _state.current = request;
    }
    ~CurrentRequestScope() { _state.current = nullptr; }
    CurrentRequestScope(const CurrentRequestScope&) = delete;
    CurrentRequestScope& operator=(const CurrentRequestScope&) = delete;

  private:
    State& _state;
};

engine::Task<std::unique_ptr<platform::WebRequest>> LoadInternal(
    std::shared_ptr<State> state, std::string urlToDownloadFrom, std::string filePathToWrite,
    std::shared_ptr<platform::Sha256> hash, engine::CancellationToken token) {
    TransferScope transfer(*state);
    auto request = state->requests->CreateGet(urlToDownloadFrom);
    CurrentRequestScope current(*state, request.get());
    EarlyWriteback writeback(state->fileSystem, filePathToWrite, state->earlyWriteback);
    try {
        if (state->resumeFile.empty()) {
            request->SetFileSink(filePathToWrite, true);
        } else {
            request->SetResumingFileSink(filePathToWrite);
        }
        if (hash) request->SetSinkHash(hash);
        // The end wakes the loop: the file is moved into place without waiting for a frame.
        if (engine::Engine* engine = engine::Engine::TryCurrent()) {
            request->SetOnEnded([dispatcher = &engine->Dispatcher()] { dispatcher->Post([] {}); });
        }
        request->Send();
        while (request->State() == platform::WebRequestState::InProgress) {
            InvokeOnProgressUpdateIfProgressChanged(*state, request->DownloadProgress());
            auto nextFrame = engine::NextFrame();
            co_await nextFrame;
            token.ThrowIfCancellationRequested();
            writeback.Poll(request->DownloadProgress());
        }
    } catch (const engine::OperationCanceled&) {
        request->Abort();
        throw;
    }
    co_return std::move(request);
}

// fsync the finished file, rename it onto the target unless one has appeared (or replace it
// when overwriting), fsync the directory. A rename refused because the target now exists leaves
// that target alone. Runs on a worker thread: syncing a large file takes far longer than a frame.
void MoveIntoPlaceBlocking(platform::FileSystem& fs, const std::string& tempPath,
                           const std::string& targetPath, const std::string& directory,
                           bool replace, const engine::CancellationToken& token) {
    fs.FsyncFile(tempPath);
    token.ThrowIfCancellationRequested();
    if (replace) {
        // The old file stays until the complete new one takes its place in one step; after
        // that there is no older state to go back to, so a failed directory sync keeps it.
        fs.Replace(tempPath, targetPath);
        fs.FsyncDirectory(directory.empty() ? "." : directory);
        return;
    }
    try {
        fs.Rename(tempPath, targetPath);
    } catch (const engine::Error&) {
        if (fs.Exists(targetPath)) return;
        throw;
    }
    try {
        fs.FsyncDirectory(directory.empty() ? "." : directory);
    } catch (...) {
        // Whether the new entry survives a power cut is unknown: take it back, so a failed
        // load never leaves anything at the target.
        try {
            fs.Delete(targetPath);
        } catch (...) {
        }
        throw;
    }
}

engine::Task<void> MoveIntoPlace(std::shared_ptr<State> state, std::string tempPath,
                                 std::string targetPath, std::string directory, bool replace,
                                 engine::CancellationToken token) {
    platform::FileSystem* fs = state->fileSystem;
    std::function<void()> work = [fs, tempPath, targetPath, directory, replace, token] {
        MoveIntoPlaceBlocking(*fs, tempPath, targetPath, directory, replace, token);
    };
    auto moved = RunOffMainThread(std::move(work));
    co_await moved;
}

void DeleteQuietly(platform::FileSystem& fs, const std::string& path) {
    try {
        if (fs.Exists(path)) fs.Delete(path);
    } catch (...) {
    }
}

// What a failed transfer leaves for the next try: only a cut (no answer to the end, or a
// cancel) is worth continuing.
bool IsCut(const platform::WebRequest& request) {
    return request.ResponseCode() == 0 && request.Error() != platform::kRangeNotContinued;
}

// "" when the finished file is what was expected, else what differs.
std::string Mismatch(const ExpectedFile& expected, const platform::WebRequest& request,
                     const platform::Sha256& hash) {
    if (request.BytesInFile() != expected.size) {
        return std::to_string(request.BytesInFile()) + " bytes instead of " +
               std::to_string(expected.size);
    }
    const std::string actual = hash.HexDigest();
    if (actual != expected.sha256) return "SHA-256 " + actual + " instead of " + expected.sha256;
    return {};
}

engine::Task<LoadStatus> LoadTransfer(std::shared_ptr<State> state, std::string urlToDownloadFrom,
                                      std::string filePathToWrite, bool overwriteFile,
                                      engine::CancellationToken token) {
    platform::FileSystem& fs = *state->fileSystem;
    // With overwrite on, the file the user has stays until the new one is complete.
    if (!overwriteFile && fs.Exists(filePathToWrite)) {
        co_return LoadStatus(200, std::nullopt, urlToDownloadFrom);
    }

    const std::string directory = fs.DirectoryOf(filePathToWrite);
    const bool resumable = !state->resumeFile.empty();
    const std::string tempFilePathToWrite =
        resumable ? state->resumeFile : fs.Join(directory, fs.RandomFileName() + ".temp");
    const std::string tagPath = platform::ResumeTagPath(tempFilePathToWrite);
    if (!directory.empty()) fs.CreateDirectories(directory);
    if (resumable) {
        const std::string partDirectory = fs.DirectoryOf(tempFilePathToWrite);
        if (!partDirectory.empty()) fs.CreateDirectories(partDirectory);
    }

    std::optional<LoadStatus> status;
    std::exception_ptr failure;
    bool keepPart = false;
    try {
        // A part the server will not continue is dropped, and the file asked for once more.
        for (int attempt = 0; attempt < 2 && !status; ++attempt) {
            std::shared_ptr<platform::Sha256> hash;
            if (state->expected) hash = std::make_shared<platform::Sha256>();
            // The request is released when this block ends, however it ends.
            auto transfer =
                LoadInternal(state, urlToDownloadFrom, tempFilePathToWrite, hash, token);
            std::unique_ptr<platform::WebRequest> request;
            try {
                request = co_await transfer;
            } catch (const engine::OperationCanceled&) {
                keepPart = resumable;
                throw;
            }
            const std::int64_t code = request->ResponseCode();
            const bool restart = resumable && attempt == 0 &&
                                 (code == 416 || request->Error() == platform::kRangeNotContinued);
            if (restart) {
                DeleteQuietly(fs, tempFilePathToWrite);
                DeleteQuietly(fs, tagPath);
                continue;
            }
            // Only a complete answer is the file: 204, a redirect that was not followed and
            // the like carry no error text but are not it; a 206 only when it continued
            // the part this load asked it to.
            const bool complete =
                request->Error().empty() &&
                (code == 200 || (code == 206 && resumable && request->BodyOffset() > 0));
            if (complete && (overwriteFile || !fs.Exists(filePathToWrite))) {
                if (state->expected) {
                    if (const std::string problem = Mismatch(*state->expected, *request, *hash);
                        !problem.empty()) {
                        throw DamagedFileError("The file from " + urlToDownloadFrom +
                                               " arrived damaged: " + problem);
                    }
                }
                FlagScope finishing(state->isFinishing);
                auto move = MoveIntoPlace(state, tempFilePathToWrite, filePathToWrite, directory,
                                          overwriteFile, token);
                co_await move;
            } else if (resumable && !complete && IsCut(*request)) {
                keepPart = true;
            }
            // A continued part that completed the file is as good as a whole answer.
            status.emplace(complete && code == 206 ? 200 : code, request->Error(),
                           urlToDownloadFrom);
        }
    } catch (...) {
        failure = std::current_exception();
    }

    try {
        if (!keepPart) {
            if (fs.Exists(tempFilePathToWrite)) fs.Delete(tempFilePathToWrite);
            if (resumable && fs.Exists(tagPath)) fs.Delete(tagPath);
        }
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
    co_return std::move(*status);
}

}  // namespace

WebRequestRawLoader::WebRequestRawLoader(platform::FileSystem& fileSystem,
                                         platform::WebRequestFactory& requests)
    : _state(std::make_shared<State>()) {
    _state->fileSystem = &fileSystem;
    _state->requests = &requests;
}

WebRequestRawLoader::~WebRequestRawLoader() {
    // A transfer still running holds the state; its progress has nobody left to hear it.
    _state->onProgressUpdate.Clear();
}

WebRequestRawLoader::HandlerId WebRequestRawLoader::AddOnProgressUpdate(ProgressHandler handler) {
    return _state->onProgressUpdate.Subscribe(std::move(handler));
}

void WebRequestRawLoader::RemoveOnProgressUpdate(HandlerId id) {
    _state->onProgressUpdate.Unsubscribe(id);
}

void WebRequestRawLoader::SetEarlyWriteback(bool enabled) {
    _state->earlyWriteback = enabled;
}

void WebRequestRawLoader::SetExpectedFile(std::optional<ExpectedFile> expected) {
    _state->expected = std::move(expected);
}

void WebRequestRawLoader::SetResumeFile(std::string partialPath) {
    _state->resumeFile = std::move(partialPath);
}

std::uint64_t WebRequestRawLoader::BytesDone() const {
    return _state->current ? _state->current->BytesInFile() : 0;
}

std::uint64_t WebRequestRawLoader::BytesTotal() const {
    return _state->current ? _state->current->BytesExpected() : 0;
}

bool WebRequestRawLoader::IsLoading() const {
    return _state->isLoading || _state->isFinishing;
}

engine::Task<LoadStatus> WebRequestRawLoader::Load(std::string urlToDownloadFrom,
                                                   std::string filePathToWrite, bool overwriteFile,
                                                   engine::CancellationToken token) {
    return LoadTransfer(_state, std::move(urlToDownloadFrom), std::move(filePathToWrite),
                        overwriteFile, std::move(token));
}

}  // namespace app
