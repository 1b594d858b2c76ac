/*
 * Clears what interrupted loads left in the data directory. Both public functions give a shared
 * sweep a folder and a name test; the sweep lists that folder without descending and deletes the
 * regular files whose names pass. Temporary copies are chosen by name alone, while a download part
 * must also be absent from the caller's list. A name does not show whether a load is still writing
 * the file, so sweep before loads begin.
 */
#include "loading/stale_temp_files.h"

#include <filesystem>
#include <functional>
#include <set>
#include <system_error>

#include "engine/log.h"
#include "loading/file_loader.h"
#include "platform/files/file_system.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempSuffix = ".temp";

bool IsLoaderTempName(const std::string& name) {
    // The suffix test must come first: it guarantees that the size subtraction cannot wrap below
    // zero for a short name.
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

// The part of a resumable download, or its ETag file: "<name>-<hash>.part[.etag]", the hash
// being 64 lowercase hex digits or the unchecked one. `part` gets the part's name.
bool IsDownloadPartName(std::string_view name, std::string& part) {
    constexpr std::string_view kPart = ".part";
    constexpr std::string_view kTag = ".etag";
    std::string_view stem = name;
    if (stem.ends_with(kTag)) stem.remove_suffix(kTag.size());
    if (!stem.ends_with(kPart)) return false;
    // The tag ending is already gone, so "a-unchecked.part.etag" yields "a-unchecked.part" and
    // shares the fate of its part.
    part = std::string(stem);
    stem.remove_suffix(kPart.size());
    // The last dash counts because the name may hold dashes itself: "my-map-unchecked" splits into
    // "my-map" and "unchecked".
    const std::size_t dash = stem.rfind('-');
    if (dash == std::string_view::npos || dash == 0) return false;
    const std::string_view hash = stem.substr(dash + 1);
    if (hash == kUncheckedPartHash) return true;
    return hash.size() == 64 && hash.find_first_not_of("0123456789abcdef") == std::string::npos;
}

using NameTest = std::function<bool(const std::string&)>;

// Removes the regular files directly in `folder` whose names pass `stale`.
std::size_t SweepFolder(const fs::path& folder, const NameTest& stale) {
    std::error_code ec;
    const auto status = fs::symlink_status(folder, ec);
    if (ec || !fs::is_directory(status)) return 0;  // no copy went there yet
    std::size_t removed = 0;
    fs::directory_iterator it(folder, ec);
    // A failure to open or advance sets ec and ends the loop without throwing; files removed until
    // then still count.
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        // The name first: a folder of many installed files is not stat'ed file by file.
        if (!stale(it->path().filename().string())) continue;
        std::error_code statError;
        // The link itself is examined, not its target, so a link to a regular file is skipped.
        const auto entry = it->symlink_status(statError);
        if (statError || !fs::is_regular_file(entry)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) {
            ++removed;
        } else if (removeError) {
            // A file that vanished in the meantime gives false without an error, and is neither
            // counted nor logged.
            engine::Log::Error("Cannot delete the unfinished file '" + it->path().string() +
                               "': " + removeError.message());
        }
    }
    if (ec) {
        engine::Log::Error("Cannot look for unfinished files in '" + folder.string() +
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
        // Normalising first lets "a/../b" pass as "b", while "a/../../b" becomes "../b" and is
        // refused.
        const fs::path relative = fs::path(folder).lexically_normal();
        if (!StaysInside(relative)) continue;
        folders.insert((fs::path(dataDir) / relative).lexically_normal());
    }
    std::size_t removed = 0;
    for (const auto& folder : folders) removed += SweepFolder(folder, IsLoaderTempName);
    if (removed > 0) {
        engine::Log::Info("Deleted " + std::to_string(removed) + " unfinished copies in '" +
                          dataDir + "'");
    }
    return removed;
}

std::size_t DeleteStaleDownloadParts(const std::string& dataDir,
                                     const std::set<std::string>& keptParts) {
    // An empty dataDir would make the sweep look under the working directory.
    if (dataDir.empty()) return 0;
    const std::size_t removed =
        SweepFolder(fs::path(dataDir) / kPartialDownloadsFolder, [&](const std::string& name) {
            std::string part;
            // One kept part name protects both the part and its tag file.
            return IsDownloadPartName(name, part) && !keptParts.contains(part);
        });
    if (removed > 0) {
        engine::Log::Info("Deleted " + std::to_string(removed) +
                          " parts of downloads no entry continues in '" + dataDir + "'");
    }
    return removed;
}

}  // namespace app
