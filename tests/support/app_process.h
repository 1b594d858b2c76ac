#pragma once

#include <filesystem>
#include <string>

#include "support/run_command.h"

namespace testing_support {

using AppRunResult = CommandResult;

// Runs the shipped app in its own process, headless drivers, with the shipped assets and
// `args` (already quoted where needed).
AppRunResult RunShippedApp(const std::string& args);
// The same over another asset folder. With `timeoutSeconds`, a run that has not ended by then
// is killed (exit code 124), so a hang fails its test instead of the suite.
AppRunResult RunAppWithAssets(const std::string& assets, const std::string& args,
                              int timeoutSeconds = 0);

// Bytes of a file (a log, a screenshot, an installed add-on); empty when unreadable.
std::string ReadAll(const std::filesystem::path& p);

}  // namespace testing_support
