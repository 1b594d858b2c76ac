#include "platform/web/local_file_request.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/asset_files.h"
#include "engine/file_read.h"
#include "platform/web/web_reason_texts.h"

namespace platform::detail {

namespace {

// The kernel's copy between two files. A phone's C library has it from API 34 only; before
// that it says "not supported", and the copy goes through memory.
ssize_t KernelCopy(int src, off_t* offset, int dst, std::size_t length) {
#if defined(__ANDROID__) && __ANDROID_API__ < 34
    (void)src;
    (void)offset;
    (void)dst;
    (void)length;
    errno = ENOSYS;
    return -1;
#else
    return ::copy_file_range(src, offset, dst, nullptr, length, 0);
#endif
}

// A file system kept in memory (tmpfs, ramfs): reserving there fills the whole size with
// zeroed pages that the copy then writes over again, about a fifth of the copy's time.
bool InMemoryFileSystem(int fd) {
    constexpr long kTmpfs = 0x01021994;
    constexpr long kRamfs = static_cast<long>(0x858458f6);
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    const long type = static_cast<long>(fs.f_type);
    return type == kTmpfs || type == kRamfs;
}

}  // namespace

LocalFileRequest::LocalFileRequest(std::string location, std::string path, std::size_t chunk)
    : RequestBase(std::move(location)),
      path_(std::move(path)),
      chunk_(std::max<std::size_t>(chunk, 4096)) {}

LocalFileRequest::~LocalFileRequest() {
    Shutdown();
}

void LocalFileRequest::Run() {
    // A packaged file is a plain range of the package when it is stored there.
    std::string file = path_;
    std::optional<engine::AssetRange> range;
    std::string entry;
    if (auto source = engine::MountedSourceFor(path_, entry)) {
        try {
            range = source->StoredRange(entry);
            file = range->file;
        } catch (const engine::AssetNotStoredError& e) {
            Finish(WebRequestState::DataProcessingError, 0, e.what());
            return;
        } catch (const engine::FileReadError& e) {
            const int status =
                e.GetReason() == engine::FileReadError::Reason::Unreadable ? 403 : 404;
            Finish(WebRequestState::ProtocolError, status, HttpStatusText(status));
            return;
        }
    }
    int src = range && range->descriptor >= 0 ? range->descriptor
                                              : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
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
    if (range) {
        Copy(src, range->length, range->offset);
    } else {
        Copy(src, static_cast<std::uint64_t>(st.st_size), std::nullopt);
    }
    ::close(src);
}

void LocalFileRequest::Copy(int src, std::uint64_t size, std::optional<std::uint64_t> from) {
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
    ::posix_fadvise(src, static_cast<off_t>(from.value_or(0)), 0, POSIX_FADV_SEQUENTIAL);
    // A range stops at its length; a whole file is copied to its end, however long it is now.
    off_t offset = static_cast<off_t>(from.value_or(0));
    // Reserving the whole size first lets a disk's file system lay the file out in one go,
    // which is much faster than growing it step by step, and finds a full disk before
    // anything is copied.
    bool reserved = false;
    std::uint64_t done = 0;
    auto step = [&] {
        if (!from) return chunk_;
        return static_cast<std::size_t>(std::min<std::uint64_t>(chunk_, size - done));
    };
    if (size > 0 && !InMemoryFileSystem(dst)) {
        if (::fallocate(dst, 0, 0, static_cast<off_t>(size)) == 0) {
            reserved = true;
        } else if (errno == ENOSPC || errno == EDQUOT) {
            Finish(WebRequestState::DataProcessingError, 0, WriteFailure(errno));
            return;
        }
    }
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
        if (from && done == size) {
            n = 0;
        } else if (kernelCopy) {
            n = KernelCopy(src, from ? &offset : nullptr, dst, step());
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
            n = from ? ::pread(src, buffer.get(), step(), offset)
                     : ::read(src, buffer.get(), chunk_);
            if (n > 0 && from) offset += n;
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
    if (from && done < size && !aborted && failure.empty()) {
        failure = "Failed to receive data: the package ends inside the file";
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
