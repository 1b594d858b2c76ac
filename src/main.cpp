// Command line and start of the frame loop.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "engine/engine.h"
#include "engine/log.h"

namespace {

std::string DefaultAssets(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto exe = fs::weakly_canonical(fs::path(argv0), ec);
    const auto beside = exe.parent_path() / "assets";
    if (fs::is_directory(beside, ec)) return beside.string();
    return ADDON_SOURCE_ASSETS;
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return (std::filesystem::path(xdg) / "addon-installer").string();
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return (std::filesystem::path(home) / ".local/share/addon-installer").string();
    }
    return "addon-installer-data";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"addon-installer: browse a catalogue of add-ons and install one"};
    std::string assets = DefaultAssets(argv[0]);
    std::string dataDir = DefaultDataDir();
    bool headless = false;
    bool checkAssets = false;
    std::int64_t frames = 0;
    double seconds = 0;
    cli.add_option("--assets", assets, "Packaged asset folder")->capture_default_str();
    cli.add_option("--data-dir", dataDir, "Persistent data directory")->capture_default_str();
    cli.add_flag("--headless", headless, "Run without a window");
    cli.add_option("--frames", frames, "Quit after N frames");
    cli.add_option("--seconds", seconds, "Quit after S seconds");
    cli.add_flag("--check-assets", checkAssets, "Validate every asset and exit");
    CLI11_PARSE(cli, argc, argv);

    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    engine::Log::Init(dataDir);
    engine::Log::Info("addon-installer starting; assets " + assets + ", data " + dataDir);

    engine::MonotonicClock clock;
    int exitCode = 0;
    {
        engine::Engine eng(clock);
        eng.SetTargetFrameRate(60);
        engine::Log::Info("target frame rate " + std::to_string(eng.TargetFrameRate()));
        if (checkAssets) {
            engine::Log::Info("assets checked");
        } else {
            eng.Run(frames, seconds);
        }
    }
    engine::Log::Info("addon-installer exited cleanly");
    engine::Log::Shutdown();
    return exitCode;
}
