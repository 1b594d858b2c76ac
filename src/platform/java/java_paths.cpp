#include "platform/java/java_paths.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/errors.h"
#include "platform/java/java_app_calls.h"

namespace platform {

JavaPaths::JavaPaths(JavaAppCalls& calls, std::string assetsDir)
    : assetsDir_(std::move(assetsDir)),
      dataDir_(calls.CallWithActivity("com.addoninstaller.AppFiles", "filesDir")) {
    if (dataDir_.empty() || dataDir_.front() != '/') {
        throw engine::IoError("The app's files folder is not an absolute path: '" + dataDir_ + "'");
    }
    // The platform makes the folder on first ask; this only covers a device that did not.
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) {
        throw engine::IoError("Cannot create the data folder " + dataDir_ + ": " + ec.message());
    }
}

}  // namespace platform
