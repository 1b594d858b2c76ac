/*
 * Fits root canvases to the screen and tracks which canvases exist. OnCreate ensures a
 * RectTransform, registers the canvas and applies the current screen if there is one; ApplyScreen
 * then derives scale and size and writes them into the transform. The parent-walking helpers
 * decide which canvas is the root, and only a root accepts a screen size. The registry is one list
 * for all scenes, so CanvasesOf filters it by scene.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace engine {

namespace {

// Holds weak references, so being listed never keeps a canvas alive; readers must lock each entry
// and expect some to have expired.
std::vector<std::weak_ptr<Component>>& Registry() {
    static std::vector<std::weak_ptr<Component>> registry;
    return registry;
}

}  // namespace

void Canvas::SetReferenceResolution(glm::vec2 r) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives;
    // ComputeScaleFactor divides by these values and takes logarithms.
    if (!(r.x > 0) || !(r.y > 0)) throw ArgumentError("Reference resolution must be positive");
    SetDrawValue(reference_, r);
}

void Canvas::SetMatchWidthOrHeight(float m) {
    SetDrawValue(match_, std::clamp(m, 0.0f, 1.0f));
}

// Blends the two ratios as logarithms, which gives their weighted geometric mean. A 4320x1920
// screen against 1080x1920 has logs 2 and 0; at match 0.5 the blend is 1, so the factor is 2,
// where a plain average of 4 and 1 would give 2.5.
float Canvas::ComputeScaleFactor(glm::vec2 screen, glm::vec2 reference, float match) {
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * std::clamp(match, 0.0f, 1.0f));
}

bool Canvas::IsRootCanvas() const {
    for (const SceneObject* o = Object().Parent(); o; o = o->Parent()) {
        if (o->GetComponent<Canvas>()) return false;
    }
    return true;
}

Canvas* Canvas::RootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const SceneObject* o = Object().Parent(); o; o = o->Parent()) {
        // No early exit: the last canvas met on the way up is the topmost.
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    }
    return root;
}

Canvas* Canvas::RootCanvasOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    }
    return root;
}

RectTransform& Canvas::GetRectTransform() const {
    if (auto* rt = GetComponent<RectTransform>()) return *rt;
    return Object().AddComponent<RectTransform>();
}

void Canvas::ApplyScreen(glm::vec2 screenPixels) {
    if (!IsRootCanvas()) return;
    // At least one pixel each way keeps the logarithms finite and the factor above zero for the
    // division below.
    screenPixels = glm::max(screenPixels, glm::vec2(1.0f));
    screen_ = screenPixels;
    const float factor = ComputeScaleFactor(screenPixels, reference_, match_);
    // Texts measure at the drawn pixel size: every layout arranges again at a new scale.
    if (factor != scale_) GetScene().TouchStructure();
    // Stored only after the comparison above, which needs the previous scale.
    scale_ = factor;
    size_ = screenPixels / scale_;
    RectTransform& rt = GetRectTransform();
    // Each write from here on is skipped when the value already matches, so a repeated pass at the
    // same screen size leaves the transform alone.
    if (rt.AnchorMin() != glm::vec2(0.0f) || rt.AnchorMax() != glm::vec2(0.0f)) {
        rt.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    }
    if (rt.Pivot() != glm::vec2(0.5f)) rt.SetPivot(glm::vec2(0.5f));
    if (rt.SizeDelta() != size_) rt.SetSizeDelta(size_);
    const glm::vec3 centre(screenPixels * 0.5f, 0.0f);
    if (Object().LocalPosition() != centre) rt.SetLocalPosition(centre);
    const glm::vec3 scale(scale_, scale_, 1.0f);
    if (Object().LocalScale() != scale) Object().SetLocalScale(scale);
}

void Canvas::OnCreate() {
    GetRectTransform();
    // The flag keeps a second call from listing the canvas twice.
    if (!registered_) {
        registered_ = true;
        auto& reg = Registry();
        reg.erase(std::remove_if(reg.begin(), reg.end(),
                                 [](const std::weak_ptr<Component>& w) { return w.expired(); }),
                  reg.end());
        reg.push_back(weak_from_this());
    }
    if (Screen* s = Screen::TryCurrent()) ApplyScreen(s->Size());
}

void Canvas::OnDestroy() {
    auto& reg = Registry();
    const Component* self = this;
    reg.erase(std::remove_if(reg.begin(), reg.end(),
                             [self](const std::weak_ptr<Component>& w) {
                                 auto p = w.lock();
                                 return !p || p.get() == self;
                             }),
              reg.end());
    registered_ = false;
}

std::vector<Canvas*> Canvas::CanvasesOf(const Scene& scene) {
    std::vector<Canvas*> out;
    for (auto& w : Registry()) {
        auto p = w.lock();
        if (!p || !p->IsLive()) continue;
        if (&p->GetScene() != &scene) continue;
        // The cast holds because only Canvas::OnCreate adds to the registry. The result is a plain
        // pointer that does not extend the canvas's life.
        out.push_back(static_cast<Canvas*>(p.get()));
    }
    return out;
}

}  // namespace engine
