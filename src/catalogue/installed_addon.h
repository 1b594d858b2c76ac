#pragma once

#include <string>

#include "catalogue/addon_data.h"
#include "platform/files/file_system.h"
#include "platform/paths.h"

namespace app {

// An entry counts as installed when its file is at the place an install copies it to: the
// data directory joined with its FileKey. Nothing else is stored about it.
inline std::string InstalledAddonPath(const platform::Paths& paths,
                                      const platform::FileSystem& fileSystem,
                                      const AddonData& addon) {
    return fileSystem.Join(paths.DataDir(), addon.FileKey);
}

inline bool IsAddonInstalled(const platform::Paths& paths, const platform::FileSystem& fileSystem,
                             const AddonData& addon) {
    return !addon.FileKey.empty() &&
           fileSystem.Exists(InstalledAddonPath(paths, fileSystem, addon));
}

}  // namespace app
