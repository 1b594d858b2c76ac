#include "platform/files/data_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/desktop_file_system.h"
#include "platform/files/file_errors.h"

namespace platform {

namespace {

bool CannotWrite(int error) {
    return error == EROFS || error == EACCES || error == EPERM;
}

}  // namespace

DataDirectoryLock::DataDirectoryLock(const std::string& dataDir) {
    const std::string path = DesktopFileSystem().Join(dataDir, kFileName);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0 && CannotWrite(errno)) {
        // A lock needs no write access: the lock file a writable run left, else the folder.
        readOnly_ = true;
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd_ < 0 && errno == ENOENT) {
            fd_ = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd_ < 0) ThrowFileError(errno, "Cannot open the data directory", dataDir);
            Lock(fd_, dataDir, dataDir);
            return;
        }
    }
    if (fd_ < 0) ThrowFileError(errno, "Cannot open the lock file", path);
    Lock(fd_, path, dataDir);
    if (readOnly_) return;
    // A writable run holds the folder too, so that a read-only run that found no lock file
    // excludes it; a lock file in a folder it may not write into still means read-only.
    folderFd_ = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        const int error = errno;
        Release();
        ThrowFileError(error, "Cannot open the data directory", dataDir);
    }
    Lock(folderFd_, dataDir, dataDir);
    readOnly_ = ::access(dataDir.c_str(), W_OK) != 0;
}

void DataDirectoryLock::Lock(int fd, const std::string& what, const std::string& dataDir) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        Release();
        if (error == EWOULDBLOCK) {
            throw DataDirectoryInUse("The data directory '" + dataDir +
                                     "' is in use by another instance of addon-installer");
        }
        ThrowFileError(error, "Cannot lock", what);
    }
}

void DataDirectoryLock::Release() {
    if (folderFd_ >= 0) ::close(folderFd_);
    if (fd_ >= 0) ::close(fd_);
    folderFd_ = -1;
    fd_ = -1;
}

DataDirectoryLock::~DataDirectoryLock() {
    Release();
}

}  // namespace platform
