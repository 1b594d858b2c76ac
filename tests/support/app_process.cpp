#include "support/app_process.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace testing_support {

AppRunResult RunShippedApp(const std::string& args) {
    return RunAppWithAssets(ADDON_SOURCE_ASSETS, args);
}

AppRunResult RunAppWithAssets(const std::string& assets, const std::string& args,
                              int timeoutSeconds) {
    const std::string limit =
        timeoutSeconds > 0 ? "timeout -k 10 " + std::to_string(timeoutSeconds) + " " : "";
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + limit +
                            ADDON_APP_BINARY + " --assets " + assets + " " + args + " 2>&1";
    AppRunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testing_support
