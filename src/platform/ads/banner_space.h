#pragma once

namespace platform {

// How much of the bottom of the screen a visible ad banner covers now, in interface units of
// the 1920-high reference canvas; 0 while no banner shows. Main thread.
class BannerSpace {
  public:
    virtual ~BannerSpace() = default;
    virtual float CoveredBottom() const = 0;
};

}  // namespace platform
