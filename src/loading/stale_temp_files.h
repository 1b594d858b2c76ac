#pragma once

#include <cstddef>
#include <string>

namespace app {

// Deletes the "*.temp" files that an interrupted copy left under `dataDir` (sub-folders
// included). Call at start-up, before any load begins. Only regular files whose name ends
// in ".temp" are removed; symbolic links are neither followed nor removed. Failures are
// logged, never thrown. Returns how many files were removed.
std::size_t DeleteStaleTempFiles(const std::string& dataDir);

}  // namespace app
