#pragma once

#include <string>
#include <vector>

#include "engine/describe.h"

namespace engine {

// Loads every template (assets/templates/**/*.json) and data asset (assets/data/**/*.json)
// of the folder and runs the validators registered in `registry` (strings, catalogue, ...).
// Returns one line per problem, "<file>: <pointer>: <problem>"; empty when all is well.
// Never throws.
std::vector<std::string> ValidateAssets(const std::string& assetsRoot,
                                        const TypeRegistry& registry);

}  // namespace engine
