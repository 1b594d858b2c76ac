#pragma once

#include <string>

#include "engine/errors.h"

namespace platform {

// Another running instance holds the data directory.
class DataDirectoryInUse : public engine::Error {
  public:
    using engine::Error::Error;
    const char* TypeName() const noexcept override { return "DataDirectoryInUse"; }
};

// An exclusive advisory lock on "<dataDir>/addon-installer.lock" and on the folder, held for
// the object's life (and by the kernel until the process ends, however it ends). One instance
// per data directory: a second one would sweep the first one's temporary files mid-copy. A
// folder that cannot be written into (a read-only medium) is still locked, read-only: through
// the lock file when there is one, else through the folder itself.
class DataDirectoryLock {
  public:
    // DataDirectoryInUse when another process holds it; the file-system error when neither
    // the lock file nor the folder can be opened. Changes nothing in the folder but creating
    // the lock file.
    explicit DataDirectoryLock(const std::string& dataDir);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    static constexpr const char* kFileName = "addon-installer.lock";

    // The folder could not be written into when it was locked.
    bool ReadOnly() const { return readOnly_; }

  private:
    // Releases everything on failure.
    void Lock(int fd, const std::string& what, const std::string& dataDir);
    void Release();

    int fd_ = -1;        // the lock file, or the folder on a read-only medium without one
    int folderFd_ = -1;  // the folder, when writable
    bool readOnly_ = false;
};

}  // namespace platform
