#pragma once

#include <string>

#include "platform/paths.h"

namespace platform {

class JavaAppCalls;

// The phone's folders: the data directory is the activity's files folder (getFilesDir()),
// read once, here; the packaged asset folder is whatever the asset source is given.
class JavaPaths : public Paths {
  public:
    // Throws the bridge's errors (no activity, no Java) and the file errors of creating it.
    JavaPaths(JavaAppCalls& calls, std::string assetsDir);

    std::string AssetsDir() const override { return assetsDir_; }
    std::string DataDir() const override { return dataDir_; }

  private:
    std::string assetsDir_;
    std::string dataDir_;
};

}  // namespace platform
