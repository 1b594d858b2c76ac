#include "support/kept_output.h"

#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

namespace testing_support {

namespace {

namespace fs = std::filesystem;

std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The wall-clock start of a process, from its start in ticks after boot; 0 when unknown.
std::time_t StartTime(pid_t pid) {
    const std::string stat = ReadFirstLine("/proc/" + std::to_string(pid) + "/stat");
    // Fields after the command name (in parentheses, which may hold spaces); the start is
    // field 22 of the whole line, the 20th after the name.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    unsigned long long ticks = 0;
    try {
        ticks = std::stoull(field);
    } catch (const std::exception&) {
        return 0;
    }
    std::ifstream proc("/proc/stat");
    std::string key;
    long long boot = 0;
    while (proc >> key) {
        if (key == "btime") {
            proc >> boot;
            break;
        }
    }
    return static_cast<std::time_t>(boot + static_cast<long long>(ticks / ::sysconf(_SC_CLK_TCK)));
}

std::string RunId() {
    const pid_t parent = ::getppid();
    const bool underCtest = ReadFirstLine("/proc/" + std::to_string(parent) + "/comm") == "ctest";
    const pid_t owner = underCtest ? parent : ::getpid();
    std::time_t start = StartTime(owner);
    if (start == 0) start = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&start, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(stamp) + "-" + std::to_string(owner);
}

}  // namespace

fs::path KeptOutputDir(const std::string& name) {
    static const std::string run = RunId();
    const fs::path dir = fs::path(ADDON_BUILD_DIR) / "e2e-output" / run / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    std::cout << "kept files of " << name << ": " << dir.string() << "\n";
    return dir;
}

}  // namespace testing_support
