#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class AssetLibrary;
}

namespace app {

// The catalogue (AddonDataList) files under <assets>/data, as asset paths, sorted.
std::vector<std::string> CatalogueFiles(const engine::AssetLibrary& assets);
// The same files with their documents, each read once.
std::vector<std::pair<std::string, nlohmann::json>> ReadCatalogueFiles(
    const engine::AssetLibrary& assets);

// Checks every catalogue (AddonDataList) under <assets>/data: each entry's packaged file
// exists, its icon and screenshots can be read, and every locale under <assets>/strings has
// its name and description and the two messages that name an add-on, with {addonName}.
// One message per problem.
std::vector<std::string> CheckCatalogues(engine::AssetLibrary& assets);

}  // namespace app
