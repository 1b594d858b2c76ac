#pragma once

#include "platform/reachability.h"

namespace platform {

class JavaAppCalls;

// Reachability from the connectivity service: the active network, if connected, is the
// carrier's when it is a mobile one, else a local one. What cannot be asked (no activity, no
// permission) is logged and reads as not reachable.
class JavaReachability : public Reachability {
  public:
    explicit JavaReachability(JavaAppCalls& calls) : calls_(calls) {}
    NetworkReachability Current() const override;

  private:
    JavaAppCalls& calls_;
};

}  // namespace platform
