/*
 * Settles the asset and data folders as absolute paths once, at construction, and creates the data
 * folder. An empty dataDir selects the default from the environment, with SDL as the last resort.
 */
#include "platform/files/desktop_paths.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/errors.h"
#include "platform/files/desktop_file_system.h"

namespace platform {

namespace {

constexpr const char* kAppFolder = "addon-installer";

std::string Absolute(const std::string& path) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(path, ec);
    // Works on the text alone, so the path need not exist and "/a/link/../b" becomes "/a/b" even
    // if "link" leads elsewhere.
    return ec ? path : abs.lexically_normal().string();
}

// The size test keeps "/" itself whole.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

DesktopPaths::DesktopPaths(const std::string& assetsDir, const std::string& dataDir)
    : assetsDir_(WithoutTrailingSlash(Absolute(assetsDir))),
      dataDir_(WithoutTrailingSlash(Absolute(dataDir.empty() ? DefaultDataDir() : dataDir))) {
    if (assetsDir.empty()) throw engine::ArgumentError("The asset folder is not set");
    DesktopFileSystem().CreateDirectories(dataDir_);
}

std::string DesktopPaths::DefaultDataDir() {
    // A relative or empty value is passed over, as it would depend on the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return (std::filesystem::path(xdg) / kAppFolder).string();
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return (std::filesystem::path(home) / ".local" / "share" / kAppFolder).string();
    }
    if (char* pref = SDL_GetPrefPath("", kAppFolder)) {
        std::string path = pref;
        SDL_free(pref);
        return path;
    }
    throw engine::IoError("Cannot find a folder for the app's data: " +
                          std::string(SDL_GetError()));
}

}  // namespace platform
