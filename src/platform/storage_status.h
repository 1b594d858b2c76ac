#pragma once

namespace platform {

// Whether the app may keep anything: on a read-only data folder browsing works, installs and
// settings fail with the storage errors they already have.
class StorageStatus {
  public:
    virtual ~StorageStatus() = default;
    // True when the data folder could not be written into at start.
    virtual bool DataDirectoryReadOnly() const = 0;
};

}  // namespace platform
