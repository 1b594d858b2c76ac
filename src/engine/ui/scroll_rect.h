#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene.h"
#include "engine/ui/events.h"
#include "engine/ui/rect_transform.h"

namespace engine {

template <class T>
class TypeDescription;

// A scroll view: dragging moves the content inside the viewport (by default its own
// rectangle), on the enabled axes; on release the content keeps moving with decelerating
// inertia, and springs back (elastic) or is held (clamped) at the edges. The viewport
// clips the content unless clipping is switched off.
//
// The mouse wheel moves the content by `scrollSensitivity` units a notch and never past
// the edges; a view that scrolls only sideways takes the vertical wheel as sideways.
//
// Typical tree: ScrollRect -> viewport (stretched) -> content (anchored to the top for a
// vertical list, with a layout group and a size fitter).
class ScrollRect : public Component, public IDragHandler, public IScrollHandler {
  public:
    // Authored fields.
    static void Describe(TypeDescription<ScrollRect>& d);

    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* Content() const { return content_.Get(); }
    void SetContent(Ref<RectTransform> content) { content_ = std::move(content); }
    // The viewport, or the scroll view's own rectangle when none is set.
    RectTransform* Viewport() const;

    bool Horizontal() const { return horizontal_; }
    bool Vertical() const { return vertical_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    void SetVertical(bool on) { vertical_ = on; }
    MovementType Movement() const { return movement_; }
    void SetMovement(MovementType m) { movement_ = m; }
    bool Inertia() const { return inertia_; }
    void SetInertia(bool on) { inertia_ = on; }

    // Units per second of the content.
    glm::vec2 Velocity() const { return velocity_; }
    bool IsDragging() const { return dragging_; }

    // The content's anchored position (a pager can snap by setting it or by moving the
    // content's local position).
    glm::vec2 ContentPosition() const;
    void SetContentPosition(glm::vec2 p);
    // Moves the content by `delta` without it counting as motion, a drag in progress
    // included: content that grew above what is shown keeps the shown part in place.
    void ShiftContent(glm::vec2 delta);
    // Moves the content (at once, never past its edges) so that `target`, an object inside
    // it, lies wholly in the viewport, or as much of it as fits; false when it needed no move.
    bool ScrollIntoView(const RectTransform& target);
    // 0 = left / bottom edge shown, 1 = right / top edge shown.
    float HorizontalNormalizedPosition() const;
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }
    // Units of content past the bottom edge of the viewport (0 once the end is shown).
    float HiddenBelow() const;

    // Called with the content position whenever a drag or the inertia moved it.
    void AddListener(std::function<void(glm::vec2)> listener);

    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;
    // At rest: not dragged, no inertia left, inside its bounds.
    bool IsIdle() const override { return !moving_ && !dragging_; }
    void OnInitializePotentialDrag(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnScroll(const ScrollEvent& e) override;

  private:
    bool moving_ = true;
    struct Bounds {
        glm::vec2 min{0.0f}, max{0.0f};
        glm::vec2 Size() const { return max - min; }
    };
    void UpdateBounds() const;
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentAnchored(glm::vec2 p);
    void SetNormalized(float value, int axis);
    void MarkViewport(bool on);
    bool InputAllowed() const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    Ref<RectTransform> marked_;
    bool horizontal_ = false;
    bool vertical_ = true;
    MovementType movement_ = MovementType::Elastic;
    float elasticity_ = 0.1f;  // spring time of the elastic edge, seconds
    bool inertia_ = true;
    float deceleration_ = 0.135f;       // fraction of the speed kept after one second
    float scrollSensitivity_ = 160.0f;  // units a wheel notch moves the content
    bool clip_ = true;
    bool created_ = false;

    glm::vec2 velocity_{0.0f};
    bool dragging_ = false;
    glm::vec2 pointerStart_{0.0f};
    glm::vec2 contentStart_{0.0f};
    glm::vec2 prevPosition_{0.0f};
    mutable Bounds view_;
    mutable Bounds contentBounds_;
    std::vector<std::function<void(glm::vec2)>> listeners_;
};

}  // namespace engine
