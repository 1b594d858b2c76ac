#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics.h"
#include "engine/scene.h"

namespace app {

// The click-area guard of one native ad element, on the element's twin: a box of the same
// rectangle beside it that counts the covering hit boxes overlapping it, and switches the
// element's own hit area off while any does.
class NativeAdBoxColliderDisabler : public engine::Component {
  public:
    // The element's hit area.
    engine::Ref<engine::BoxCollider> DependentCollider;

    std::int32_t CountOfDisablers() const { return _countOfDisablers; }
    // Switches DependentCollider on exactly when `count` is 0 (and the view is in view).
    void SetCountOfDisablers(std::int32_t count);

    // Whether the view is on screen. Out of view both boxes are off, so views scrolled away
    // cost the physics step nothing; a view starts out of view until it is first drawn.
    bool InView() const { return _inView; }
    void SetInView(bool inView);

    // Whether `collider` covers the element: on a covering layer, an interface element, on a
    // root canvas drawn at or above the element's.
    bool IsCollidedWithDisabler(const engine::Collider& collider) const;

    // The twin's own box and a body that never moves but still gets overlap reports.
    void OnCreate() override;
    // Fits its box and the element's to the element's rectangle (again each time the view
    // comes into view) and starts counting.
    void OnFirstFrame() override;
    void OnCollisionBegin(engine::Collider& other) override;
    void OnCollisionEnd(engine::Collider& other) override;

  private:
    // Both boxes over the element's rectangle as it is now, keeping their depth.
    void FitBoxes();

    std::int32_t _countOfDisablers = 0;
    bool _inView = false;
    // The covering colliders counted, so that an end is matched with its begin whatever
    // changed in between, and one that was never counted takes nothing off.
    std::vector<std::weak_ptr<engine::Component>> _covering;
};

}  // namespace app
