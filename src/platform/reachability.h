#pragma once

namespace platform {

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalNetwork };

const char* NetworkReachabilityName(NetworkReachability value);

class Reachability {
  public:
    virtual ~Reachability() = default;
    // Read anew on every call.
    virtual NetworkReachability Current() const = 0;
};

}  // namespace platform
