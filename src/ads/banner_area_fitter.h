#pragma once

#include "engine/scene.h"
#include "platform/ads/banner_space.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Keeps its rectangle's bottom edge above the ad banner while one shows, so the last row of
// a list can scroll into view above it. Acts only when the covered height changes.
class BannerAreaFitter : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnFirstFrame() override;
    void OnFrame() override;

    float AppliedInset() const { return _applied; }

  private:
    void Apply(float covered);

    platform::BannerSpace* _bannerSpace = nullptr;
    float _baseBottom = 0;
    float _applied = 0;
    bool _started = false;
};

}  // namespace app
