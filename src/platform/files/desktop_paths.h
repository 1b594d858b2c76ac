#pragma once

#include <string>

#include "platform/paths.h"

namespace platform {

class DesktopPaths : public Paths {
  public:
    // An empty `dataDir` means the user's per-app data folder. The data folder is created
    // here (engine file errors when that fails).
    DesktopPaths(const std::string& assetsDir, const std::string& dataDir);

    std::string AssetsDir() const override { return assetsDir_; }
    std::string DataDir() const override { return dataDir_; }

    // $XDG_DATA_HOME/addon-installer, else ~/.local/share/addon-installer, else SDL's choice.
    static std::string DefaultDataDir();

  private:
    std::string assetsDir_;
    std::string dataDir_;
};

}  // namespace platform
