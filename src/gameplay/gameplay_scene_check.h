#pragma once

#include <string>
#include <vector>

#include "engine/assets.h"

namespace app {

// Loads every template under the asset folder's gameplay/ (the demonstration scene and what
// it spawns) and returns one line per problem, naming the file and the field.
std::vector<std::string> CheckGameplayScenes(engine::AssetLibrary& assets);

}  // namespace app
