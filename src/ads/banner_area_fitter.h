#pragma once

#include <optional>

#include "engine/scene.h"
#include "platform/ads/banner_space.h"

#include "engine/describe.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Keeps its rectangle's bottom edge at least `margin` units above the ad banner while one
// shows, so that no control of a page lies under the banner or close to it, and the last row
// of a list can scroll into view above it. Room the rectangle already has below it (its own
// offset, the safe area) counts against the banner's height. Acts only when that changes, and
// lets the frame loop sleep until the banner or the screen does.
class BannerAreaFitter : public engine::Component {
  public:
    // 8 dp on the 1080-wide reference canvas.
    static constexpr float kDefaultMargin = 24.0f;

    void Inject(engine::Container& container) override;
    void OnFirstFrame() override;
    void OnFrame() override;
    bool IsIdle() const override;

    float AppliedInset() const { return _applied; }
    float Margin() const { return _margin; }

    static void Describe(engine::TypeDescription<BannerAreaFitter>& d);

  private:
    // How far the rectangle's bottom edge lies above the screen's, without the inset, in
    // units of its root canvas.
    float RoomBelow() const;
    // The inset the banner asks for now, or nullopt when it differs from the applied one by
    // no more than float noise (or there is nothing to fit).
    std::optional<float> InsetToApply() const;
    void Apply(float inset);

    platform::BannerSpace* _bannerSpace = nullptr;
    float _margin = kDefaultMargin;
    float _baseBottom = 0;
    float _applied = 0;
    bool _started = false;
};

}  // namespace app
