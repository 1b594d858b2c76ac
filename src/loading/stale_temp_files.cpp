#include "loading/stale_temp_files.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "engine/log.h"
#include "platform/files/file_system.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempSuffix = ".temp";

bool IsLoaderTempName(const std::string& name) {
    return name.ends_with(kTempSuffix) && platform::IsRandomFileName(std::string_view(name).substr(
                                              0, name.size() - kTempSuffix.size()));
}

// A relative folder that stays inside the data directory, else nothing.
bool StaysInside(const fs::path& folder) {
    if (folder.is_absolute() || folder.has_root_path()) return false;
    for (const auto& part : folder) {
        if (part == "..") return false;
    }
    return true;
}

std::size_t SweepFolder(const fs::path& folder) {
    std::error_code ec;
    const auto status = fs::symlink_status(folder, ec);
    if (ec || !fs::is_directory(status)) return 0;  // no copy went there yet
    std::size_t removed = 0;
    fs::directory_iterator it(folder, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        // The name first: a folder of many installed files is not stat'ed file by file.
        if (!IsLoaderTempName(it->path().filename().string())) continue;
        std::error_code statError;
        const auto entry = it->symlink_status(statError);
        if (statError || !fs::is_regular_file(entry)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) {
            ++removed;
        } else if (removeError) {
            engine::Log::Error("Cannot delete the unfinished copy '" + it->path().string() +
                               "': " + removeError.message());
        }
    }
    if (ec) {
        engine::Log::Error("Cannot look for unfinished copies in '" + folder.string() +
                           "': " + ec.message());
    }
    return removed;
}

}  // namespace

std::size_t DeleteStaleTempFiles(const std::string& dataDir,
                                 const std::vector<std::string>& targetFolders) {
    std::error_code ec;
    if (dataDir.empty() || !fs::is_directory(dataDir, ec)) return 0;
    std::set<fs::path> folders;
    for (const auto& folder : targetFolders) {
        const fs::path relative = fs::path(folder).lexically_normal();
        if (!StaysInside(relative)) continue;
        folders.insert((fs::path(dataDir) / relative).lexically_normal());
    }
    std::size_t removed = 0;
    for (const auto& folder : folders) removed += SweepFolder(folder);
    if (removed > 0) {
        engine::Log::Info("Deleted " + std::to_string(removed) + " unfinished copies in '" +
                          dataDir + "'");
    }
    return removed;
}

}  // namespace app
