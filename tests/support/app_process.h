#pragma once

#include <string>

namespace testing_support {

struct AppRunResult {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

// Runs the shipped app in its own process, headless drivers, with the shipped assets and
// `args` (already quoted where needed).
AppRunResult RunShippedApp(const std::string& args);
// The same over another asset folder.
AppRunResult RunAppWithAssets(const std::string& assets, const std::string& args);

}  // namespace testing_support
