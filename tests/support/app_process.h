#pragma once

#include <string>

#include "support/run_command.h"

namespace testing_support {

using AppRunResult = CommandResult;

// Runs the shipped app in its own process, headless drivers, with the shipped assets and
// `args` (already quoted where needed).
AppRunResult RunShippedApp(const std::string& args);
// The same over another asset folder.
AppRunResult RunAppWithAssets(const std::string& assets, const std::string& args);

}  // namespace testing_support
