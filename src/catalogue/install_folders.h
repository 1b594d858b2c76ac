#pragma once

#include <string>
#include <vector>

namespace engine {
class AssetLibrary;
}

namespace app {

// The folders, relative to the data directory ("" for itself), that the catalogues' files
// are installed into: where an interrupted copy can have left its temporary file. Reads the
// catalogue files' JSON only; unusable entries and files are left to the catalogue's own
// checks.
std::vector<std::string> InstallFolders(const engine::AssetLibrary& assets);

}  // namespace app
