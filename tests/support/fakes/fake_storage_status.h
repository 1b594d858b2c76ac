/*
 * Reports the data directory as writable until a test sets the public flag.
 */
#pragma once

#include "platform/storage_status.h"

namespace fakes {

class FakeStorageStatus : public platform::StorageStatus {
  public:
    bool DataDirectoryReadOnly() const override { return readOnly; }
    bool readOnly = false;
};

}  // namespace fakes
