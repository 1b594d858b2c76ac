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

// An exclusive advisory lock on "<dataDir>/addon-installer.lock", held for the object's life
// (and by the kernel until the process ends, however it ends). One instance per data
// directory: a second one would sweep the first one's temporary files mid-copy.
class DataDirectoryLock {
  public:
    // DataDirectoryInUse when another process holds it; the file-system error when the lock
    // file cannot be opened. Changes nothing in the folder but creating the lock file.
    explicit DataDirectoryLock(const std::string& dataDir);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    static constexpr const char* kFileName = "addon-installer.lock";

  private:
    int fd_ = -1;
};

}  // namespace platform
