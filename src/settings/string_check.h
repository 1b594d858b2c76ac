#pragma once

#include <string>
#include <vector>

namespace engine {
class AssetLibrary;
}

namespace app {

// Checks the string tables under <assets>/strings: every file parses, every locale has the
// same tables and keys, and every LocalizedText authored in a template names an entry that
// exists in every locale. One message per problem.
std::vector<std::string> CheckLocalizedStrings(engine::AssetLibrary& assets);

}  // namespace app
