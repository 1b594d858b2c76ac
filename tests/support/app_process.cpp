/*
 * Builds the shell command line that starts the app binary with SDL's dummy drivers, and reads
 * back the files a run leaves.
 */
#include "support/app_process.h"

#include <fstream>
#include <sstream>

namespace testing_support {

AppRunResult RunShippedApp(const std::string& args) {
    return RunAppWithAssets(ADDON_SOURCE_ASSETS, args);
}

AppRunResult RunAppWithAssets(const std::string& assets, const std::string& args,
                              int timeoutSeconds) {
    // At the limit the app is asked to end, and ten seconds later it is killed; zero or less means
    // no limit.
    const std::string limit =
        timeoutSeconds > 0 ? "timeout -k 10 " + std::to_string(timeoutSeconds) + " " : "";
    return RunCommand(std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + limit +
                      ADDON_APP_BINARY + " --assets " + assets + " " + args);
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testing_support
