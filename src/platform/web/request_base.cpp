/*
 * Carries what requests of different kinds share: the file sink, the response headers, the worker
 * thread, abort and the final state. The owner configures the request, then Send starts a thread
 * that runs the subclass's Run; that calls StartBody, WriteBody for bytes it holds in memory, and
 * ends in Finish or FinishAborted. The setters throw once Send was called, so the worker reads
 * their values without a lock. The mutex guards the headers and the error text, while state, code
 * and byte counts are published through atomics.
 */
#include "platform/web/request_base.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/errors.h"
#include "platform/files/file_errors.h"
#include "platform/sha256.h"
#include "platform/sha256_pipe.h"
#include "platform/web/web_reason_texts.h"

namespace platform::detail {

void RequestBase::SetFileSink(const std::string& path, bool removeFileOnAbort) {
    if (sent_) throw engine::ArgumentError("The file sink must be set before Send");
    if (path.empty()) throw engine::ArgumentError("Empty path for the file sink");
    CloseSink();
    // Opened here and not on the worker, so a bad path throws to the caller. An existing file is
    // emptied at once, before Send.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) ThrowFileError(errno, "Cannot create the file", path);
    sinkFd_ = fd;
    sinkPath_ = path;
    removeOnAbort_ = removeFileOnAbort;
}

void RequestBase::SetResumingFileSink(const std::string& path) {
    if (sent_) throw engine::ArgumentError("The file sink must be set before Send");
    if (path.empty()) throw engine::ArgumentError("Empty path for the file sink");
    CloseSink();
    // No O_TRUNC, since the bytes already there are to be continued, and read access because
    // StartBody may hash them through this descriptor.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) ThrowFileError(errno, "Cannot open the file", path);
    tagPath_ = ResumeTagPath(path);
    std::string tag;
    if (int tagFd = ::open(tagPath_.c_str(), O_RDONLY | O_CLOEXEC); tagFd >= 0) {
        char buffer[1024];
        const ssize_t n = ::read(tagFd, buffer, sizeof buffer);
        if (n > 0) tag.assign(buffer, static_cast<std::size_t>(n));
        ::close(tagFd);
    }
    struct stat st {};
    std::uint64_t offset = 0;
    // A part without its ETag cannot be checked against the server's file: start again.
    if (!tag.empty() && ::fstat(fd, &st) == 0) offset = static_cast<std::uint64_t>(st.st_size);
    sinkFd_ = fd;
    sinkPath_ = path;
    removeOnAbort_ = false;
    // A 5000-byte part with a tag gives offset 5000 and that tag; without a tag the offset is 0
    // and no condition is kept.
    resumeOffset_ = offset;
    ifRange_ = offset > 0 ? tag : std::string();
    inFile_.store(offset);
}

void RequestBase::RecordResumeTag(const std::string& etag) {
    // The path is set only by the resuming sink; for other sinks there is nothing to record.
    if (tagPath_.empty()) return;
    // A tag left from an earlier answer must not stay beside bytes it does not describe.
    if (etag.empty()) {
        ::unlink(tagPath_.c_str());
        return;
    }
    int fd = ::open(tagPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;  // best effort: without it the next try starts from zero
    [[maybe_unused]] ssize_t n = ::write(fd, etag.data(), etag.size());
    ::close(fd);
}

RequestBase::~RequestBase() {
    Shutdown();
}

void RequestBase::SetSinkHash(std::shared_ptr<Sha256> hash) {
    if (sent_) throw engine::ArgumentError("The sink hash must be set before Send");
    hash_ = std::move(hash);
    // A null hash also removes the pipe, and WriteBody then writes directly.
    pipe_ = hash_ ? std::make_unique<Sha256Pipe>(hash_) : nullptr;
}

// Readies the sink for the body's first byte, either emptied or at the resume offset. False means
// the sink could not be prepared; without a sink it does nothing and succeeds.
bool RequestBase::StartBody(bool continueAtOffset) {
    if (sinkFd_ < 0) return true;
    const std::uint64_t at = continueAtOffset ? resumeOffset_ : 0;
    // Pieces still in the pipe belong to the earlier body; they must be through before the hash is
    // reset and the file is cut.
    if (pipe_) pipe_->Drain();
    if (hash_) hash_->Reset();
    if (!continueAtOffset) {
        if (::ftruncate(sinkFd_, 0) != 0) return false;
    } else if (hash_) {
        // Once, from the disk: the hash goes on from the bytes the first part left.
        std::unique_ptr<char[]> buffer(new char[1u << 20]);
        std::uint64_t done = 0;
        while (done < at) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(at - done, 1u << 20));
            const ssize_t n = ::pread(sinkFd_, buffer.get(), want, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            // An end of file before the offset fails too: the hash would lack bytes that the file
            // is supposed to hold.
            if (n <= 0) return false;
            hash_->Update(buffer.get(), static_cast<std::size_t>(n));
            done += static_cast<std::uint64_t>(n);
        }
    }
    // Neither ftruncate nor pread moves the file position, so it has to be set in both cases.
    if (::lseek(sinkFd_, static_cast<off_t>(at), SEEK_SET) < 0) return false;
    // The hash's thread writes the body too: this thread only receives and copies it.
    if (pipe_) pipe_->SetSink(sinkFd_);
    bodyOffset_.store(at);
    inFile_.store(at, std::memory_order_relaxed);
    return true;
}

std::string RequestBase::WriteBody(const char* data, std::size_t size) {
    if (pipe_) {
        // A failure seen here comes from an earlier piece, since the writing is done by the pipe's
        // thread. One in the last pieces is picked up in Finish.
        if (const int err = pipe_->Failure()) return WriteFailure(err);
        pipe_->Feed(data, size);
        // Counts bytes handed to the pipe, which may be slightly ahead of what the file holds.
        inFile_.fetch_add(size, std::memory_order_relaxed);
        return "";
    }
    std::size_t done = 0;
    while (done < size) {
        // A write may take only part: if 60 of 100 bytes go out, the next round sends the
        // remaining 40.
        ssize_t n = ::write(sinkFd_, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return WriteFailure(errno);
        done += static_cast<std::size_t>(n);
    }
    inFile_.fetch_add(size, std::memory_order_relaxed);
    return "";
}

void RequestBase::AddHeaderLine(const std::string& line) {
    std::lock_guard lock(mutex_);
    // A status line opens a new response, for instance after a redirect, so only the last
    // response's headers remain.
    if (line.rfind("HTTP/", 0) == 0) {
        headers_.clear();
        return;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return;
    std::string name = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    const auto trim = [](std::string& text) {
        const char* space = " \t\r\n";
        text.erase(0, text.find_first_not_of(space));
        // For blank text the search yields npos, and npos + 1 wraps to 0, which leaves the string
        // empty.
        text.erase(text.find_last_not_of(space) + 1);
    };
    trim(name);
    trim(value);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    headers_.emplace_back(std::move(name), std::move(value));
}

std::string RequestBase::ResponseHeader(const std::string& name) const {
    std::string wanted = name;
    for (auto& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::lock_guard lock(mutex_);
    // For a repeated header the first value wins. A missing header and an empty one both give an
    // empty string.
    for (const auto& [key, value] : headers_) {
        if (key == wanted) return value;
    }
    return {};
}

void RequestBase::Send() {
    if (sent_) throw engine::ArgumentError("The request was already sent");
    sent_ = true;
    // Abort before Send has already ended the request; this publishes the same end again and
    // starts no thread. An end handler set in between still runs.
    if (abort_) {
        FinishAborted();
        return;
    }
    worker_ = std::thread([this] { Run(); });
}

void RequestBase::SetOnEnded(std::function<void()> onEnded) {
    if (sent_) throw engine::ArgumentError("The end handler must be set before Send");
    onEnded_ = std::move(onEnded);
}

void RequestBase::SetRequestHeader(const std::string& name, const std::string& value) {
    if (sent_) throw engine::ArgumentError("Request headers must be set before Send");
    // A line break would start another header.
    if (name.empty() || name.find_first_of("\r\n: ") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos) {
        throw engine::ArgumentError("Malformed request header '" + name + "'");
    }
    requestHeaders_.emplace_back(name, value);
}

void RequestBase::SetMaxBodyBytes(std::int64_t maxBytes) {
    if (sent_) throw engine::ArgumentError("The body limit must be set before Send");
    maxBodyBytes_ = maxBytes < 0 ? 0 : maxBytes;
}

std::string RequestBase::TooLargeFailure() const {
    return "The response is larger than " + std::to_string(maxBodyBytes_) + " bytes";
}

std::string RequestBase::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void RequestBase::Abort() {
    if (State() != WebRequestState::InProgress) return;
    // Set before the wake-up, so that a worker woken by it finds the flag.
    abort_ = true;
    WakeUp();
    // Without a worker nobody else would end the request. After Send the worker does it, so Abort
    // may return before the end.
    if (!sent_) FinishAborted();
}

// A subclass calls this in its own destructor, as LocalFileRequest does: the worker runs the
// subclass's Run and must be joined while that part of the object still exists. Calling it again
// from the base destructor is harmless, because an ended request ignores Abort and a joined thread
// is skipped.
void RequestBase::Shutdown() {
    Abort();
    if (worker_.joinable()) worker_.join();
    CloseSink();
}

void RequestBase::Finish(WebRequestState state, std::int64_t code, std::string error) {
    // Everything done to the sink happens before the state is published, so the owner
    // may move or delete it as soon as it sees the end.
    // Drains the hash's thread first: the owner reads the hash as soon as it sees the end,
    // and the last pieces are written only then.
    CloseSink();
    // A late write failure turns a success into an error, but does not replace an error that
    // already has a text.
    if (const int err = pipe_ ? pipe_->Failure() : 0; err != 0) {
        if (state == WebRequestState::Success || error.empty()) {
            state = WebRequestState::DataProcessingError;
            code = 0;
            error = WriteFailure(err);
        }
    }
    if (state == WebRequestState::Success) SetProgress(1.0f);
    {
        std::lock_guard lock(mutex_);
        error_ = std::move(error);
    }
    code_.store(code, std::memory_order_relaxed);
    // The release store comes after code and error, so a reader that acquires the new state sees
    // both.
    state_.store(state, std::memory_order_release);
    // The handler is taken out first, so it runs once even when Finish is called twice. It runs on
    // the thread that ended the request, usually the worker; it must not destroy the request
    // there, as the worker would then join itself.
    if (auto onEnded = std::exchange(onEnded_, nullptr)) onEnded();
}

void RequestBase::FinishAborted() {
    // Closing first lets the pipe write its last pieces before the file is removed. A resuming
    // sink keeps its file, as it never sets the removal flag.
    CloseSink();
    if (removeOnAbort_ && !sinkPath_.empty()) ::unlink(sinkPath_.c_str());
    Finish(WebRequestState::ConnectionError, 0, kRequestAborted);
}

std::string RequestBase::WriteFailure(int err) const {
    if (err == ENOSPC || err == EDQUOT) return DiskFullMessage(sinkPath_);
    return "Failed to write data to '" + sinkPath_ + "': " + std::strerror(err);
}

// May be called repeatedly: FinishAborted, Finish and Shutdown each do so.
void RequestBase::CloseSink() {
    if (pipe_) {
        // The pipe's thread writes to this descriptor, so it must be done and detached before the
        // close; the number could otherwise be reused for another file and receive the body.
        pipe_->Drain();
        pipe_->SetSink(-1);
    }
    if (sinkFd_ >= 0) {
        ::close(sinkFd_);
        sinkFd_ = -1;
    }
}

}  // namespace platform::detail
