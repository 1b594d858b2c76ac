/*
 * Holds the read-only flag given at construction for later queries.
 */
#include "platform/files/desktop_storage_status.h"

namespace platform {

DesktopStorageStatus::DesktopStorageStatus(bool readOnly) : readOnly_(readOnly) {}

}  // namespace platform
