/*
 * Carries out file operations with POSIX calls and turns their errno values into the engine's
 * exceptions. Operations that act on a path check it with CheckPath first, while the yes-or-no
 * queries and Stamp answer an empty path with "no". Failures mostly pass through
 * FileErrorFromErrno, which the data directory lock uses too; ReadPieces throws FileReadError with
 * a reason instead. Nothing is kept between calls, and writing does not flush: a caller that needs
 * a durable file has to add FsyncFile, and FsyncDirectory after a rename. errno is copied before
 * any call that could overwrite it.
 */
#include "platform/files/desktop_file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/errors.h"
#include "engine/file_read.h"
#include "platform/files/file_errors.h"

namespace platform {

namespace {

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A bare name such as "file.txt" has an empty parent, which stat would refuse, so it becomes ".";
// "/a/b" gives "/a".
std::string ParentOf(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

void CheckPath(const std::string& path, const char* what) {
    if (path.empty()) throw engine::ArgumentError(std::string("Empty path for ") + what);
    // c_str() ends at the first null for the system calls, so "a\0b" would quietly act on "a".
    if (path.find('\0') != std::string::npos) {
        throw engine::ArgumentError(std::string("Path for ") + what + " contains a null character");
    }
}

void FsyncPath(const std::string& path, int flags, const char* operation) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) ThrowFileError(errno, operation, path);
    int rc = ::fsync(fd);
    // Copied at once, since close may change errno. It means something only when rc is not 0.
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync directories; that is no failure of ours.
    if (rc != 0 && err != EINVAL && err != EROFS) ThrowFileError(err, operation, path);
}

}  // namespace

std::string DiskFullMessage(const std::string& path) {
    return "Disk full. No space left on device for '" + path + "'";
}

// Builds the exception without throwing it, so that a caller can also keep it for later;
// ThrowFileError is the throwing form. The operation text appears only in the EINVAL and default
// messages.
std::exception_ptr FileErrorFromErrno(int errnum, const std::string& operation,
                                      const std::string& path) {
    switch (errnum) {
        case ENOENT:
            // ENOENT does not tell which part is absent. For "/data/x/f" a missing "/data/x" gives
            // DirectoryNotFoundError, and a missing "f" in an existing folder gives
            // FileNotFoundError.
            if (!IsDirectory(ParentOf(path))) {
                return std::make_exception_ptr(engine::DirectoryNotFoundError(
                    "Could not find a part of the path '" + path + "'."));
            }
            return std::make_exception_ptr(
                engine::FileNotFoundError("Could not find file '" + path + "'."));
        case ENOTDIR:
            return std::make_exception_ptr(engine::DirectoryNotFoundError(
                "Could not find a part of the path '" + path + "'."));
        case EACCES:
        case EPERM:
        case EROFS:
            return std::make_exception_ptr(engine::AccessDeniedError(
                "Access to the path '" + path + "' is denied: " + std::strerror(errnum)));
        case ENOSPC:
        // A used-up quota is reported as a full disk: either way the write found no room.
        case EDQUOT:
            return std::make_exception_ptr(engine::IoError(DiskFullMessage(path)));
        case EINVAL:
            return std::make_exception_ptr(
                engine::ArgumentError(operation + " '" + path + "': invalid argument"));
        default:
            return std::make_exception_ptr(
                engine::IoError(operation + " '" + path + "': " + std::strerror(errnum)));
    }
}

void ThrowFileError(int errnum, const std::string& operation, const std::string& path) {
    std::rethrow_exception(FileErrorFromErrno(errnum, operation, path));
}

bool DesktopFileSystem::Exists(const std::string& path) const {
    struct stat st {};
    // Anything but a folder counts, devices and FIFOs included. stat follows links, so a link to
    // nothing does not exist here.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DesktopFileSystem::DirectoryExists(const std::string& path) const {
    return !path.empty() && IsDirectory(path);
}

void DesktopFileSystem::Delete(const std::string& path) {
    CheckPath(path, "delete");
    if (::unlink(path.c_str()) == 0) return;
    // IsDirectory below calls stat, which may overwrite errno.
    int err = errno;
    // Already gone is what the caller wanted; a missing folder still tells of a wrong path.
    if (err == ENOENT && IsDirectory(ParentOf(path))) return;
    ThrowFileError(err, "Cannot delete", path);
}

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int value) : fd(value) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Closes the old descriptor before taking the new one, so the new one must already have been
    // opened from it.
    void Reset(int value) {
        if (fd >= 0) ::close(fd);
        fd = value;
    }
};

// What lies at `name` inside the open folder `dir`, the name itself not followed.
std::optional<mode_t> EntryType(int dir, const std::string& name) {
    struct stat st {};
    // Every failure gives nullopt, not just an absent name, and DeleteFileBelow then answers
    // Missing.
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return st.st_mode & S_IFMT;
}

}  // namespace

// For "a/b/c.txt" the loop opens "a" in `folder`, then "b" in "a", and the code after it removes
// "c.txt" from "b". Links, absent names and entries that are no regular file are answered through
// FileBelow; other failures throw.
FileBelow DesktopFileSystem::DeleteFileBelow(const std::string& folder,
                                             const std::string& relative) {
    CheckPath(folder, "delete");
    // The walk guards against links only and does not itself look for ".." or a leading slash, so
    // the path has to pass this check first.
    if (!IsPlainRelativePath(relative)) {
        throw engine::ArgumentError("Not a plain relative path: '" + relative + "'");
    }
    const std::string path = Join(folder, relative);
    // Walked one folder at a time through open descriptors, so that no link below `folder`
    // is followed, also when one appears while we walk.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // `folder` itself may be a link, as it is opened without O_NOFOLLOW; only the names below it
    // may not.
    if (dir.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FileBelow::Missing;
        ThrowFileError(errno, "Cannot delete", path);
    }
    std::size_t start = 0;
    for (std::size_t slash = relative.find('/'); slash != std::string::npos;
         start = slash + 1, slash = relative.find('/', start)) {
        const std::string name = relative.substr(start, slash - start);
        const int next =
            ::openat(dir.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            const int err = errno;
            // The error code alone does not clearly separate a link from a file in the folder's
            // place, so the entry is asked for its type.
            const auto type = EntryType(dir.fd, name);
            if (!type) return FileBelow::Missing;
            if (*type == S_IFLNK) return FileBelow::Link;
            if (*type != S_IFDIR) return FileBelow::Missing;  // a file where a folder should be
            // A real folder that could not be opened, for instance for lack of permission.
            ThrowFileError(err, "Cannot delete", path);
        }
        dir.Reset(next);
    }
    // The part after the last slash; without a slash start is still 0 and this is the whole of
    // `relative`.
    const std::string name = relative.substr(start);
    const auto type = EntryType(dir.fd, name);
    if (!type) return FileBelow::Missing;
    if (*type == S_IFLNK) return FileBelow::Link;
    if (*type != S_IFREG) return FileBelow::NotAFile;
    // Without AT_REMOVEDIR this never removes a folder, and a link that took the file's
    // place since is removed itself, never what it points to.
    if (::unlinkat(dir.fd, name.c_str(), 0) == 0) return FileBelow::Deleted;
    const int err = errno;
    // The entry may have changed since its type was read, so these two codes get the same answers
    // as the checks above.
    if (err == ENOENT) return FileBelow::Missing;
    if (err == EISDIR) return FileBelow::NotAFile;
    ThrowFileError(err, "Cannot delete", path);
}

namespace {

// A rename that never replaces the destination. A phone's C library has renameat2 from API 30;
// before that "not supported" sends the caller to its hard-link way.
int RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__ANDROID__) && __ANDROID_API__ < 30
    (void)from;
    (void)to;
    // One of the codes on which Rename tries a hard link.
    errno = ENOSYS;
    return -1;
#else
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#endif
}

}  // namespace

// Moves without ever replacing `to`: first by a rename that refuses an existing target, then,
// where that is not supported, by linking the new name and removing the old one. Between those two
// steps the file has both names.
void DesktopFileSystem::Rename(const std::string& from, const std::string& to) {
    CheckPath(from, "rename");
    CheckPath(to, "rename");
    if (RenameNoReplace(from, to) == 0) return;
    int err = errno;
    // Folders are left out because they cannot be hard-linked; for them the first error stands.
    if ((err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) && !IsDirectory(from)) {
        // The file system cannot rename without replacing; a hard link fails on an
        // existing target just the same.
        if (::link(from.c_str(), to.c_str()) == 0) {
            // If the old name cannot be removed, the new one is taken back, so that a failed move
            // does not leave the file under both names.
            if (::unlink(from.c_str()) != 0) {
                int unlinkErr = errno;
                ::unlink(to.c_str());
                ThrowFileError(unlinkErr, "Cannot move", from);
            }
            return;
        }
        // From here on the link's error counts, so an existing target found by link gets the same
        // message as one found by the rename.
        err = errno;
    }
    if (err == EEXIST || err == ENOTEMPTY) {
        throw engine::IoError("Cannot move '" + from + "' to '" + to +
                              "': the destination already exists");
    }
    if (err == ENOENT) {
        struct stat st {};
        // ENOENT may concern either path. With the source there, the target's folder must be the
        // missing one. lstat lets a source that is a dangling link count as there.
        bool sourceThere = ::lstat(from.c_str(), &st) == 0;
        ThrowFileError(err, "Cannot move", sourceThere ? to : from);
    }
    ThrowFileError(err, "Cannot move '" + from + "' to", to);
}

// Unlike Rename, this overwrites an existing file at `to`, in one step, so other processes see the
// old file or the new one. Both paths must lie on one file system: there is no fallback to
// copying, and the failure is thrown.
void DesktopFileSystem::Replace(const std::string& from, const std::string& to) {
    CheckPath(from, "rename");
    CheckPath(to, "rename");
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    const int err = errno;
    if (err == ENOENT) {
        struct stat st {};
        bool sourceThere = ::lstat(from.c_str(), &st) == 0;
        ThrowFileError(err, "Cannot move", sourceThere ? to : from);
    }
    ThrowFileError(err, "Cannot move '" + from + "' to", to);
}

std::string DesktopFileSystem::DirectoryOf(const std::string& path) const {
    // Empty for a bare name, where ParentOf would give ".".
    return std::filesystem::path(path).parent_path().string();
}

std::string DesktopFileSystem::Join(const std::string& dir, const std::string& name) const {
    if (dir.empty()) return name;
    // An absolute `name` replaces `dir`: joining "/data" and "/x" gives "/x".
    return (std::filesystem::path(dir) / name).string();
}

// Gives eight characters, a dot and three more, 12 in all. It does not look whether the name is
// taken; the caller has to deal with that.
std::string DesktopFileSystem::RandomFileName() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz012345";
    unsigned char bytes[11];
#if defined(__ANDROID__) && __ANDROID_API__ < 28
    // A phone's C library has getrandom from API 28; its arc4random never fails.
    ::arc4random_buf(bytes, sizeof bytes);
#else
    std::size_t got = 0;
    // getrandom may be interrupted or give fewer bytes than asked for, so the array is filled in
    // steps.
    while (got < sizeof bytes) {
        ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(errno, "Cannot draw a random name", "getrandom");
        }
        got += static_cast<std::size_t>(n);
    }
#endif
    std::string name;
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        if (i == 8) name += '.';
        // 256 is a multiple of 32, so each letter is equally likely. A byte of 200 gives 200 % 32
        // = 8, the letter 'i'. The alphabet must keep its 32 characters for this to hold.
        name += kAlphabet[bytes[i] % 32];
    }
    return name;
}

// Makes the missing folders from the top down: "/a/b" tries "/", "/a" and "/a/b" in turn. Folders
// already made stay when a later one fails.
void DesktopFileSystem::CreateDirectories(const std::string& path) {
    CheckPath(path, "directory creation");
    std::filesystem::path target(path);
    std::filesystem::path current;
    for (const auto& part : target) {
        current /= part;
        const std::string s = current.string();
        if (s.empty() || IsDirectory(s)) continue;
        if (::mkdir(s.c_str(), 0755) == 0) continue;
        int err = errno;
        if (err == EEXIST && IsDirectory(s)) continue;  // made by someone else meanwhile
        if (err == EEXIST) {
            throw engine::IoError("Cannot create the directory '" + path + "': '" + s +
                                  "' is a file");
        }
        ThrowFileError(err, "Cannot create the directory", s);
    }
}

void DesktopFileSystem::FsyncFile(const std::string& path) {
    CheckPath(path, "fsync");
    FsyncPath(path, O_RDONLY, "Cannot flush");
}

// Flushing a file does not cover its name in the folder; after creating or renaming one, the
// folder needs its own flush.
void DesktopFileSystem::FsyncDirectory(const std::string& path) {
    CheckPath(path, "fsync");
    FsyncPath(path, O_RDONLY | O_DIRECTORY, "Cannot flush the directory");
}

}  // namespace platform

namespace platform {

std::optional<FileStamp> DesktopFileSystem::Stamp(const std::string& path) const {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    // The time is in nanoseconds since the epoch: 5 s and 20 ns give 5000000020.
    return FileStamp{static_cast<std::uint64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                         static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

// Hands the file to `sink` in order, in pieces of at most 1 MiB. The buffer is reused, so a view
// holds only during its call. An error can come after some pieces were delivered, so the caller
// must not take them for the whole file until this returns. An empty file gives no call.
void DesktopFileSystem::ReadPieces(const std::string& path, std::uint64_t maxBytes,
                                   const std::function<void(std::string_view)>& sink) const {
    using R = engine::FileReadError::Reason;
    CheckPath(path, "read");
    // O_NONBLOCK: a FIFO would otherwise wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            throw engine::FileReadError(R::Missing, path, "no file");
        throw engine::FileReadError(R::Unreadable, path,
                                    std::string("cannot be read: ") + std::strerror(error));
    }
    // Closes the descriptor on every way out from here, also when `sink` throws.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw engine::FileReadError(R::Unreadable, path,
                                    std::string("cannot be read: ") + std::strerror(errno));
    }
    // Asked of the open descriptor, not of the path, so the file checked is the one that is read.
    if (!S_ISREG(st.st_mode)) {
        throw engine::FileReadError(R::NotRegular, path, "is not a regular file");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Only the open needed O_NONBLOCK; the reads go back to blocking mode.
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const auto tooLarge = [&] {
        return engine::FileReadError(R::TooLarge, path,
                                     "is larger than " + std::to_string(maxBytes) + " bytes");
    };
    // Refuses a file known to be too large before `sink` has seen any of it.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) throw tooLarge();
    std::string buffer(std::size_t{1} << 20, '\0');
    std::uint64_t done = 0;
    while (true) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw engine::FileReadError(R::Unreadable, path,
                                        std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) return;
        done += static_cast<std::uint64_t>(n);
        // The file may grow while it is read.
        if (done > maxBytes) throw tooLarge();
        sink(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
}

// Empties an existing file before writing, so a failure can leave it empty or partly written. The
// mode 0644 applies only to a newly created file and is narrowed by the umask.
void DesktopFileSystem::WriteFile(const std::string& path, const std::string& content) {
    CheckPath(path, "write");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) ThrowFileError(errno, "Cannot write", path);
    std::size_t done = 0;
    while (done < content.size()) {
        // write may take only part of the data; the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            ThrowFileError(err, "Cannot write", path);
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0) ThrowFileError(errno, "Cannot write", path);
}

}  // namespace platform
