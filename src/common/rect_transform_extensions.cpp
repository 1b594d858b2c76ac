/*
 * Does pivot, size and child arithmetic on rectangles through the engine's getters and setters,
 * holding no state of its own. The pivot change goes through GetAnchoredPositionWithPivot, whose
 * result stays fixed while pivot and position change together. The two child lookups share
 * RectOfChild, so a child without a rectangle raises the same error from either.
 */
#include "common/rect_transform_extensions.h"

#include <string>

#include "engine/errors.h"
#include "engine/ui/rect_transform.h"

namespace app {

glm::vec2 RectTransformExtensions::GetAnchoredPositionWithPivot(
    const engine::RectTransform& transform) {
    return transform.SizeDelta() * transform.Pivot() - transform.AnchoredPosition();
}

// The new position works out as the old one plus (new pivot - old pivot) x size delta. With size
// delta (100, 40), pivot (0.5, 0.5) and position (10, 0), p is (40, 20); a new pivot of (0, 0)
// gives position (-40, -20), which is where the lower left corner already was.
void RectTransformExtensions::SetPivotWithSamePosition(engine::RectTransform& transform,
                                                       glm::vec2 newPivot) {
    // Must be taken before SetPivot, since it depends on the old pivot.
    const glm::vec2 p = GetAnchoredPositionWithPivot(transform);
    const glm::vec2 s = transform.SizeDelta();
    transform.SetPivot(newPivot);
    transform.SetAnchoredPosition(newPivot * s - p);
}

void RectTransformExtensions::CopySizeAndPosition(engine::RectTransform& to,
                                                  const engine::RectTransform& from) {
    // Anchors go first because the size calls below work against the anchors then in force.
    to.SetAnchorMin(from.AnchorMin());
    to.SetAnchorMax(from.AnchorMax());
    to.SetAnchoredPosition(from.AnchoredPosition());
    to.SetPivot(from.Pivot());
    // The resulting width and height are copied rather than the size delta, which gives a
    // different size when the anchors are stretched and the parents differ.
    const engine::Rect source = from.GetRect();
    to.SetSizeWithCurrentAnchors(engine::Axis::Horizontal, source.width);
    to.SetSizeWithCurrentAnchors(engine::Axis::Vertical, source.height);
}

glm::vec2 RectTransformExtensions::GetSizeWithCurrentAnchors(
    const engine::RectTransform& transform) {
    const engine::Rect r = transform.GetRect();
    return {r.XMax() - r.XMin(), r.YMax() - r.YMin()};
}

namespace {

engine::RectTransform& RectOfChild(const engine::SceneObject& child) {
    auto* rect = child.GetComponent<engine::RectTransform>();
    if (!rect) {
        throw engine::InvalidCastError("Unable to cast the transform of '" + child.Path() +
                                       "' to RectTransform");
    }
    return *rect;
}

}  // namespace

engine::RectTransform& RectTransformExtensions::GetChildRect(const engine::RectTransform& transform,
                                                             int index) {
    const engine::SceneObject& parent = transform.Object();
    // The negative test comes before the cast, so the unsigned comparison sees a true index. With
    // three children, 0 to 2 pass and 3 throws.
    if (index < 0 || static_cast<std::size_t>(index) >= parent.ChildCount()) {
        throw engine::IndexError("Transform child out of bounds: index " + std::to_string(index) +
                                 " of " + std::to_string(parent.ChildCount()));
    }
    return RectOfChild(*parent.Child(static_cast<std::size_t>(index)));
}

std::vector<engine::RectTransform*> RectTransformExtensions::GetChildsRect(
    const engine::RectTransform& transform) {
    std::vector<engine::RectTransform*> rects;
    const auto& children = transform.Object().Children();
    rects.reserve(children.size());
    // The first child without a rectangle throws, so the caller gets a full list or none. The
    // pointers are borrowed from the scene objects.
    for (const auto& child : children) rects.push_back(&RectOfChild(*child));
    return rects;
}

std::array<glm::vec3, 4> RectTransformExtensions::GetWorldCorners(
    const engine::RectTransform& transform) {
    return transform.GetWorldCorners();
}

}  // namespace app
