#include "platform/web/local_file_request.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/web/web_reason_texts.h"

namespace platform::detail {

LocalFileRequest::LocalFileRequest(std::string location, std::string path, std::size_t chunk)
    : RequestBase(std::move(location)),
      path_(std::move(path)),
      chunk_(std::max<std::size_t>(chunk, 4096)) {}

LocalFileRequest::~LocalFileRequest() {
    Shutdown();
}

void LocalFileRequest::Run() {
    int src = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (src < 0) {
        int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            Finish(WebRequestState::ProtocolError, 404, HttpStatusText(404));
        } else {
            Finish(WebRequestState::ProtocolError, 403, HttpStatusText(403));
        }
        return;
    }
    struct stat st {};
    if (::fstat(src, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(src);
        Finish(WebRequestState::ProtocolError, 404, HttpStatusText(404));
        return;
    }
    Copy(src, static_cast<std::uint64_t>(st.st_size));
    ::close(src);
}

void LocalFileRequest::Copy(int src, std::uint64_t size) {
    const int dst = SinkFd();
    if (dst < 0) {  // no sink: nothing to write, the body is dropped
        if (AbortRequested()) {
            FinishAborted();
        } else {
            Finish(WebRequestState::Success, 200, "");
        }
        return;
    }
    // A local copy always starts from zero: it is quick, and there is no ETag to trust.
    if (!StartBody(false)) {
        Finish(WebRequestState::DataProcessingError, 0, WriteFailure(errno));
        return;
    }
    SetBytesExpected(size);
    ::posix_fadvise(src, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Reserving the whole size first lets the file system lay the file out in one go,
    // which is much faster than growing it step by step, and finds a full disk before
    // anything is copied.
    bool reserved = false;
    if (size > 0) {
        if (::fallocate(dst, 0, 0, static_cast<off_t>(size)) == 0) {
            reserved = true;
        } else if (errno == ENOSPC || errno == EDQUOT) {
            Finish(WebRequestState::DataProcessingError, 0, WriteFailure(errno));
            return;
        }
    }
    std::uint64_t done = 0;
    // The kernel's copy never shows the bytes; a hashed copy goes through memory.
    bool kernelCopy = !HasSinkHash();
    bool aborted = false;
    std::string failure;
    std::unique_ptr<char[]> buffer;
    while (true) {
        if (AbortRequested()) {
            aborted = true;
            break;
        }
        ssize_t n = -1;
        if (kernelCopy) {
            n = ::copy_file_range(src, nullptr, dst, nullptr, chunk_, 0);
            if (n < 0 &&
                (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                kernelCopy = false;  // not between these two files: copy through memory
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                failure = WriteOrReadFailure(errno);
                break;
            }
            CountBytesInFile(static_cast<std::uint64_t>(n));
        } else {
            if (!buffer) buffer.reset(new char[chunk_]);
            n = ::read(src, buffer.get(), chunk_);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                failure = std::string("Failed to receive data: ") + std::strerror(errno);
                break;
            }
            failure = WriteBody(buffer.get(), static_cast<std::size_t>(n));
            if (!failure.empty()) break;
        }
        if (n == 0) break;
        done += static_cast<std::uint64_t>(n);
        if (size > 0)
            SetProgress(static_cast<float>(std::min(done, size)) / static_cast<float>(size));
    }
    // The reservation must not pass for data: the file holds what was copied.
    if (reserved && done < size) {
        [[maybe_unused]] int rc = ::ftruncate(dst, static_cast<off_t>(done));
    }
    if (aborted) {
        FinishAborted();
    } else if (!failure.empty()) {
        Finish(WebRequestState::DataProcessingError, 0, failure);
    } else {
        Finish(WebRequestState::Success, 200, "");
    }
}

std::string LocalFileRequest::WriteOrReadFailure(int err) const {
    if (err == ENOSPC || err == EDQUOT) return WriteFailure(err);
    return std::string("Failed to copy data: ") + std::strerror(err);
}

}  // namespace platform::detail
