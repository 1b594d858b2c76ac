/*
 * Turns pointer events into button clicks and slider values. Button handlers change state flags
 * and then call ApplyTint, which picks one colour from them. Slider changes to the value or range
 * all go through Set, which clamps, moves the fill and knob, and only then tells listeners. Both
 * controls check their own flag, their active state and the canvas groups above before acting on a
 * press.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// ---- Button ----

void Button::AddListener(std::function<void()> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void Button::SetInteractable(bool on) {
    interactable_ = on;
    // Drops a press in progress, so enabling the button again does not bring back the pressed
    // colour.
    if (!on) pressed_ = false;
    ApplyTint();
}

bool Button::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(Object());
}

Graphic* Button::TargetGraphic() const {
    // Once a target has been set, an empty reference means no graphic at all; the one on the same
    // object is no longer used.
    if (hasTarget_) return target_.Get();
    return GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Ref<Graphic> g) {
    if (created_) {
        // Must run before target_ changes, because TargetGraphic reads it; otherwise the old
        // graphic would keep its state tint.
        if (Graphic* old = TargetGraphic()) old->SetTint(Color::White());
    }
    target_ = std::move(g);
    hasTarget_ = true;
    ApplyTint();
}

void Button::ApplyTint() {
    // State set before creation is kept in the flags and shown when OnCreate calls this again.
    if (!created_ || !IsAlive()) return;
    Graphic* g = TargetGraphic();
    if (!g) return;
    g->SetTint(!interactable_ ? disabled_
               : pressed_     ? pressedColor_
               : hovered_     ? hoverColor_
                              : normal_);
}

void Button::SetHovered(bool on) {
    if (hovered_ == on) return;
    hovered_ = on;
    ApplyTint();
}

void Button::Click() {
    if (!IsInteractable()) return;
    // A listener may add listeners; they run from the next click on.
    const auto listeners = listeners_;
    for (const auto& l : listeners) Scene::Guard("Button listener", l);
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEvent&) {
    // Cleared without asking IsInteractable, so a button blocked in mid-press still loses its
    // pressed look.
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

// ---- Slider ----

void Slider::OnCreate() {
    // Authored values arrive unchecked.
    if (!(max_ >= min_)) {
        Log::Error("Slider '" + Object().Path() + "': maxValue below minValue; using minValue");
        max_ = min_;
    }
    // Brings the authored value into range and places the visuals without telling listeners.
    Set(value_, false);
}

void Slider::SetRange(float min, float max) {
    if (!(max >= min)) throw ArgumentError("Slider range must have max >= min");
    min_ = min;
    max_ = max;
    // A narrower range can move the value: 8 in 0..10 becomes 5 when the range turns to 0..5, and
    // listeners hear it.
    Set(value_, true);
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) v = min_;
    v = std::clamp(v, min_, max_);
    const bool changed = v != value_;
    value_ = v;
    // Runs even when the value is unchanged, since the range may have moved: 5 is halfway in 0..10
    // but a quarter of 0..20.
    UpdateVisuals();
    if (changed && notify) {
        const auto listeners = listeners_;
        // Passes the local v, so later listeners get this value even if an earlier one sets
        // another.
        for (const auto& l : listeners) Scene::Guard("Slider listener", [&] { l(v); });
    }
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::NormalizedValue() const {
    // An empty range reads as 0 instead of dividing by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::SetNormalizedValue(float n) {
    SetValue(min_ + (max_ - min_) * n);
}

void Slider::AddListener(std::function<void(float)> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void Slider::SetFillRect(Ref<RectTransform> r) {
    fill_ = std::move(r);
    UpdateVisuals();
}

void Slider::SetHandleRect(Ref<RectTransform> r) {
    handle_ = std::move(r);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    if (RectTransform* f = fill_.Get()) {
        f->SetAnchors({0.0f, f->AnchorMin().y}, {n, f->AnchorMax().y});
    }
    if (RectTransform* h = handle_.Get()) {
        h->SetAnchors({n, h->AnchorMin().y}, {n, h->AnchorMax().y});
    }
}

bool Slider::CanTakeInput() const {
    return interactable_ && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(Object());
}

void Slider::MoveTo(glm::vec2 screenPixels) {
    // The track is the knob's (or else the fill's) parent, or the slider itself.
    const RectTransform* track = nullptr;
    // Anchors are fractions of the parent's rectangle, so measuring the pointer in that same
    // rectangle puts the knob under it.
    if (RectTransform* h = handle_.Get()) track = h->ParentRectTransform();
    if (!track) {
        if (RectTransform* f = fill_.Get()) track = f->ParentRectTransform();
    }
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    glm::vec2 local;
    if (!track->ScreenPointToLocal(screenPixels, local)) return;
    const Rect r = track->GetRect();
    if (r.width <= 0) return;
    // With a left edge at -100 and a width of 200, local x 50 gives 0.75, which is 7.5 in a range
    // of 0..10. Pointers beyond either end stop at that end.
    SetNormalizedValue(std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEvent& e) {
    if (CanTakeInput()) MoveTo(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (CanTakeInput()) MoveTo(e.position);
}

}  // namespace engine
