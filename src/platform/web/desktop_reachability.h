#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/reachability.h"

namespace platform {

struct NetworkInterface {
    std::string name;
    bool up = false;
    bool loopback = false;
    bool hasAddress = false;  // an IPv4 or IPv6 address
};

// Any up, non-loopback interface with an address is a way out; a mobile-broadband one
// (wwan*, rmnet*, ppp*, ...) counts as the carrier unless there is also another one.
NetworkReachability ClassifyInterfaces(const std::vector<NetworkInterface>& interfaces);

// The machine's interfaces as getifaddrs reports them.
std::vector<NetworkInterface> ListNetworkInterfaces();

class DesktopReachability : public Reachability {
  public:
    explicit DesktopReachability(bool forcedOffline = false) : forcedOffline_(forcedOffline) {}
    NetworkReachability Current() const override;
    void SetForcedOffline(bool offline) { forcedOffline_ = offline; }
    bool ForcedOffline() const { return forcedOffline_; }

  private:
    std::atomic<bool> forcedOffline_;
};

}  // namespace platform
