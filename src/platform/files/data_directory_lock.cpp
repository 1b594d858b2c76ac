#include "platform/files/data_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/desktop_file_system.h"
#include "platform/files/file_errors.h"

namespace platform {

DataDirectoryLock::DataDirectoryLock(const std::string& dataDir) {
    const std::string path = DesktopFileSystem().Join(dataDir, kFileName);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) ThrowFileError(errno, "Cannot open the lock file", path);
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK) {
            throw DataDirectoryInUse("The data directory '" + dataDir +
                                     "' is in use by another instance of addon-installer");
        }
        ThrowFileError(error, "Cannot lock", path);
    }
}

DataDirectoryLock::~DataDirectoryLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
