#pragma once

#include <string>

namespace platform {

// The two folders the app knows about.
class Paths {
  public:
    virtual ~Paths() = default;
    // Read-only folder of the files shipped with the app.
    virtual std::string AssetsDir() const = 0;
    // Writable per-app storage; exists once the service is constructed.
    virtual std::string DataDir() const = 0;
};

}  // namespace platform
