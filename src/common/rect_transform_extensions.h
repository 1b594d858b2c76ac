#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace app {

// Operations on interface rectangles.
class RectTransformExtensions {
  public:
    RectTransformExtensions() = delete;

    // size delta x pivot - anchored position, per component.
    static glm::vec2 GetAnchoredPositionWithPivot(const engine::RectTransform& transform);
    // Moves the pivot without moving the rectangle.
    static void SetPivotWithSamePosition(engine::RectTransform& transform, glm::vec2 newPivot);
    // Makes `to` cover the place and size of `from`.
    static void CopySizeAndPosition(engine::RectTransform& to, const engine::RectTransform& from);
    // Width and height of the local rectangle.
    static glm::vec2 GetSizeWithCurrentAnchors(const engine::RectTransform& transform);
    // The child at `index` in sibling order: IndexError outside the children,
    // InvalidCastError when that child has no rectangle.
    static engine::RectTransform& GetChildRect(const engine::RectTransform& transform, int index);
    // Every child's rectangle in sibling order; InvalidCastError for a child without one.
    static std::vector<engine::RectTransform*> GetChildsRect(
        const engine::RectTransform& transform);
    // Bottom-left, top-left, top-right, bottom-right in world space.
    static std::array<glm::vec3, 4> GetWorldCorners(const engine::RectTransform& transform);
};

}  // namespace app
