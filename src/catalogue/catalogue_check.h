#pragma once

#include <string>
#include <vector>

namespace engine {
class AssetLibrary;
}

namespace app {

// Checks every catalogue (AddonDataList) under <assets>/data: each entry's packaged file
// exists, its icon and screenshots can be read, and every locale under <assets>/strings has
// its name and description and the two messages that name an add-on, with {addonName}.
// One message per problem.
std::vector<std::string> CheckCatalogues(engine::AssetLibrary& assets);

}  // namespace app
