/*
 * Hands back the two directory strings exactly as given at construction or by a setter, without
 * checking that they exist; a setter changes what the next read returns.
 */
#pragma once

#include <string>

#include "platform/paths.h"

namespace fakes {

class FakePaths : public platform::Paths {
  public:
    FakePaths(std::string assetsDir = "/assets", std::string dataDir = "/data")
        : assetsDir_(std::move(assetsDir)), dataDir_(std::move(dataDir)) {}
    std::string AssetsDir() const override { return assetsDir_; }
    std::string DataDir() const override { return dataDir_; }
    void SetAssetsDir(std::string dir) { assetsDir_ = std::move(dir); }
    void SetDataDir(std::string dir) { dataDir_ = std::move(dir); }

  private:
    std::string assetsDir_;
    std::string dataDir_;
};

}  // namespace fakes
