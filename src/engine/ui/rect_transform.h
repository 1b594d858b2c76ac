#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render.h"
#include "engine/scene.h"

namespace engine {

template <class T>
class TypeDescription;

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class LayoutElement;
class ContentSizeFitter;
class Mask;

// A rectangle in an interface object's local units, y up (x, y is the lower-left corner).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    bool operator==(const Rect&) const = default;
};

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class RectEdge { Left, Right, Top, Bottom };

// The layout rectangle of an interface object.
//
// Anchors (fractions of the parent's rectangle), a pivot (fraction of its own size), an
// anchored position (the pivot's offset from the anchor reference point) and a size delta
// (size beyond the span of the anchors). The object's local position is the pivot's
// position relative to the parent's pivot; both are kept consistent:
// - the setters here update the object's local position at once;
// - when something moves the object directly (SceneObject::SetLocalPosition, tweens), the
//   anchored position follows from the new local position at the next read or layout;
// - otherwise the anchored position is kept and the local position follows the parent's
//   rectangle when that changes (the interface system re-syncs every frame before drawing).
//
// Defaults: anchors and pivot (0.5, 0.5), anchored position 0, size delta 100 x 100.
class RectTransform : public Component {
  public:
    // Authored fields.
    static void Describe(TypeDescription<RectTransform>& d);

    glm::vec2 AnchorMin() const { return anchorMin_; }
    glm::vec2 AnchorMax() const { return anchorMax_; }
    glm::vec2 Pivot() const { return pivot_; }
    glm::vec2 SizeDelta() const { return sizeDelta_; }
    // Reflects direct moves of the object's local position.
    glm::vec2 AnchoredPosition() const;

    // Changing anchors or pivot keeps the anchored position and size delta (the rectangle
    // moves with them).
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);

    // Lower-left and upper-right corners relative to the anchors.
    glm::vec2 OffsetMin() const;
    glm::vec2 OffsetMax() const;
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);

    // A template's fields (anchors, pivot, anchored position, size) come between these two
    // and take effect in one step at the end: one read of the parent's rectangle and one
    // layout mark, as if set one after the other.
    void BeginFields();
    void EndFields();

    // The computed rectangle in local units, relative to the pivot.
    Rect GetRect() const;
    glm::vec2 RectSize() const { return GetRect().Size(); }
    // Makes the size along `axis` equal to `size` given the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors that axis to the parent's edge and places the rectangle `inset` units in.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    // The object's local position, for convenience; setting it keeps the anchored position
    // in step at once.
    glm::vec3 LocalPosition() const;
    void SetLocalPosition(const glm::vec3& p);

    // Bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetLocalCorners() const;
    std::array<glm::vec3, 4> GetWorldCorners() const;

    // The parent object's rectangle, if it has one.
    RectTransform* ParentRectTransform() const;

    // ---- screen space (through the root canvas) ----
    // Matrix from this object's local space to screen pixels with a bottom-left origin.
    glm::mat4 LocalToScreenMatrix() const;
    // Bounding box of the rectangle on screen in pixels, top-left origin (RectF).
    RectF ScreenRect() const;
    // Centre of the rectangle in screen pixels (top-left origin), e.g. for simulated taps.
    glm::vec2 ScreenCenter() const;
    // A screen point (pixels, top-left origin) in this object's local units; false when
    // the transform cannot be inverted.
    bool ScreenPointToLocal(glm::vec2 screenPixels, glm::vec2& local) const;

    // Brings anchored and local position into agreement for this object only, given the
    // parent's current rectangle. SyncHierarchy does the ancestors first.
    void Sync() const;
    void SyncHierarchy() const;

    // ---- used by the interface system ----
    glm::vec2 ReferencePoint(const Rect& parentRect) const;
    Rect RectIn(const Rect& parentRect) const;
    void SyncIn(const Rect& parentRect) const;
    // Layout groups: anchor to the parent's top-left and place along `axis` at `pos` units
    // from that edge, optionally with a new size.
    void DriveAlongAxis(const Rect& parentRect, int axis, float pos, float size, bool setSize);
    // Size fitters: SetSizeWithCurrentAnchors with a known parent rectangle.
    void SetSizeIn(const Rect& parentRect, int axis, float size);
    // The interface components on the same object, looked up once per change of the
    // object's component list.
    struct Parts {
        Canvas* canvas = nullptr;
        CanvasGroup* group = nullptr;
        Mask* mask = nullptr;
        LayoutGroup* layoutGroup = nullptr;
        LayoutElement* layoutElement = nullptr;
        ContentSizeFitter* fitter = nullptr;
        std::vector<Graphic*> graphics;
        bool clipsChildren = false;  // a scroll view's viewport
    };
    const Parts& GetParts() const;
    // While a layout pass runs nothing adds or removes components, so the lookups above
    // are checked once per pass instead of on every call.
    class PassScope {
      public:
        PassScope();
        ~PassScope();
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;
        // The running pass, 0 outside passes.
        static std::uint64_t Current();

      private:
        std::uint64_t previous_;
    };
    // A scroll view marks its viewport so it clips what scrolls inside it.
    void SetClipsChildren(bool clips);

  private:
    class ShapeWatch;
    Rect ParentRect() const;
    void WriteLocal(glm::vec2 v) const;

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
    mutable glm::vec2 anchored_{0.0f};
    mutable glm::vec2 written_{0.0f};
    mutable bool synced_ = false;
    bool inFields_ = false;
    bool fieldsAnchored_ = false;
    int clipRequests_ = 0;

    mutable Parts parts_;
    mutable std::vector<std::weak_ptr<Component>> partsKey_;
    mutable bool partsValid_ = false;
    mutable std::uint64_t partsPass_ = 0;
};

// Creates an active interface object (with a RectTransform) under `parent`.
RectTransform& CreateUiObject(Scene& scene, std::string name, SceneObject* parent = nullptr);

}  // namespace engine
