#include "loading/stale_temp_files.h"

#include <filesystem>
#include <system_error>

#include "engine/log.h"

namespace app {

namespace {

constexpr std::string_view kTempSuffix = ".temp";

bool IsTempName(const std::string& name) {
    return name.size() > kTempSuffix.size() && name.ends_with(kTempSuffix);
}

}  // namespace

std::size_t DeleteStaleTempFiles(const std::string& dataDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (dataDir.empty() || !fs::is_directory(dataDir, ec)) return 0;

    std::size_t removed = 0;
    fs::recursive_directory_iterator it(dataDir, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        engine::Log::Error("Cannot look for unfinished copies in '" + dataDir +
                           "': " + ec.message());
        return 0;
    }
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            engine::Log::Error("Cannot look for unfinished copies in '" + dataDir +
                               "': " + ec.message());
            break;
        }
        std::error_code statError;
        const auto status = it->symlink_status(statError);
        if (statError || !fs::is_regular_file(status)) continue;
        if (!IsTempName(it->path().filename().string())) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) {
            ++removed;
        } else if (removeError) {
            engine::Log::Error("Cannot delete the unfinished copy '" + it->path().string() +
                               "': " + removeError.message());
        }
    }
    if (removed > 0) {
        engine::Log::Info("Deleted " + std::to_string(removed) + " unfinished copies in '" +
                          dataDir + "'");
    }
    return removed;
}

}  // namespace app
