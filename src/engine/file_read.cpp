/*
 * Reads a whole regular file into a string under a byte limit and turns failures into a
 * FileReadError with a reason and a phrase. The path is opened first and its type and size are
 * then taken from the descriptor, so they describe the same file that is read. That size sets the
 * first buffer, while the limit is tested again on the bytes that arrive.
 */
#include "engine/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

[[noreturn]] void ThrowNotRegular(const std::string& path, const struct stat& st) {
    throw FileReadError(FileReadError::Reason::NotRegular, path,
                        std::string("is ") + KindOf(st.st_mode) + ", not a regular file");
}

// Uses a larger unit only for exact multiples, so no figure is rounded: 65536 gives "64 KiB", 1536
// gives "1536 bytes".
std::string Bytes(std::size_t n) {
    if (n >= (1u << 20) && n % (1u << 20) == 0) return std::to_string(n >> 20) + " MiB";
    if (n >= (1u << 10) && n % (1u << 10) == 0) return std::to_string(n >> 10) + " KiB";
    return std::to_string(n) + " bytes";
}

// Closes the descriptor however the read ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// The base is built before problem_, so the phrase is copied into the message before it is moved
// from.
FileReadError::FileReadError(Reason reason, const std::string& path, std::string problem)
    : IoError(Shortened(path) + ": " + problem), reason_(reason), problem_(std::move(problem)) {}

std::string TooLargeProblem(std::size_t maxBytes) {
    return "is larger than " + Bytes(maxBytes);
}

std::string ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    using R = FileReadError::Reason;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        // Kept now because the stat below may overwrite errno.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) throw FileReadError(R::Missing, path, "no file");
        // A socket cannot be opened at all (ENXIO); say what it is rather than why.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) ThrowNotRegular(path, st);
        throw FileReadError(R::Unreadable, path,
                            std::string("cannot be read: ") + std::strerror(error));
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        throw FileReadError(R::Unreadable, path,
                            std::string("cannot be read: ") + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) ThrowNotRegular(path, st);
    // Non-blocking mode was needed only for the open; a failure to clear it is ignored and the
    // read goes on.
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
    const std::string tooLarge = TooLargeProblem(maxBytes);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        throw FileReadError(R::TooLarge, path, tooLarge);
    }
    // The size may change while it is read: read up to one byte past the limit to know.
    std::string out(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t done = 0;
    while (true) {
        // A full buffer must grow before the next read, since a zero-length read returns 0 and
        // would pass for the end of the file. With a limit of 10 and a reported size of 4, the
        // buffer starts at 5 and grows to 11; filling all 11 proves the file too large.
        if (done == out.size()) {
            if (out.size() > maxBytes) throw FileReadError(R::TooLarge, path, tooLarge);
            out.resize(std::min(maxBytes + 1, out.size() * 2 + 4096));
        }
        const ssize_t n = ::read(file.fd, out.data() + done, out.size() - done);
        if (n < 0) {
            // A signal came before any data, so the same read is tried again.
            if (errno == EINTR) continue;
            throw FileReadError(R::Unreadable, path,
                                std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done > maxBytes) throw FileReadError(R::TooLarge, path, tooLarge);
    out.resize(done);
    return out;
}

}  // namespace engine
