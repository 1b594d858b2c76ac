#pragma once

#include <cstdint>

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene.h"
#include "engine/ui/ui_kind.h"

namespace engine {

template <class T>
class TypeDescription;

class RectTransform;

// The root of an interface tree. A root canvas (one without a canvas above it) covers the
// screen: its rectangle is the screen scaled to a reference resolution, matching width
// and height halfway in log space, so the canvas size follows the aspect ratio. Root
// canvases draw in ascending sorting order (scene order among equals); inside a canvas,
// tree order decides, later siblings on top. A canvas below another canvas is an
// ordinary part of that canvas's tree.
//
// The canvas drives its own RectTransform (added if missing): anchors (0, 0), pivot
// (0.5, 0.5), size delta = canvas size, local position = screen centre in pixels and
// local scale = scale factor, so world units of a root-level canvas are screen pixels
// with a bottom-left origin.
class Canvas : public Component {
  public:
    std::uint32_t KindBits() const override { return kUiCanvas; }
    // Authored fields.
    static void Describe(TypeDescription<Canvas>& d);

    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { SetDrawValue(sortingOrder_, order); }
    // Components must be positive.
    void SetReferenceResolution(glm::vec2 r);
    // 0 matches the width, 1 the height; clamped to 0..1.
    void SetMatchWidthOrHeight(float m);

    // As of the last ApplyScreen (done on creation and every layout pass).
    float ScaleFactor() const { return scale_; }
    glm::vec2 Size() const { return size_; }
    glm::vec2 ScreenSize() const { return screen_; }

    bool IsRootCanvas() const;
    // The root canvas this canvas belongs to (itself when it is one).
    Canvas* RootCanvas() const;
    // The root canvas above (or on) an object; nullptr outside any canvas.
    static Canvas* RootCanvasOf(const SceneObject& object);

    static float ComputeScaleFactor(glm::vec2 screenPixels, glm::vec2 reference, float match);
    // Fits the canvas to a screen size in pixels (no effect on a nested canvas).
    void ApplyScreen(glm::vec2 screenPixels);

    void OnCreate() override;
    void OnDestroy() override;

    // Live canvases of a scene that have been created, in creation order.
    static std::vector<Canvas*> CanvasesOf(const Scene& scene);

    RectTransform& GetRectTransform() const;

  private:
    int sortingOrder_ = 0;
    glm::vec2 reference_{kReferenceWidth, kReferenceHeight};
    float match_ = 0.5f;
    float scale_ = 1.0f;
    glm::vec2 size_{kReferenceWidth, kReferenceHeight};
    glm::vec2 screen_{kReferenceWidth, kReferenceHeight};
    bool registered_ = false;
};

}  // namespace engine
