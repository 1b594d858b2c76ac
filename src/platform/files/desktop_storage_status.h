#pragma once

#include "platform/storage_status.h"

namespace platform {

// What the data directory's lock found when it was taken.
class DesktopStorageStatus : public StorageStatus {
  public:
    explicit DesktopStorageStatus(bool readOnly);
    bool DataDirectoryReadOnly() const override { return readOnly_; }

  private:
    bool readOnly_;
};

}  // namespace platform
