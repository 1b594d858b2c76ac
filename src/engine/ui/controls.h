#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

template <class T>
class TypeDescription;

// A tap target: click listeners run when a press is released over it without a drag.
// The target graphic (by default the first graphic on the same object) is tinted with
// the pressed colour while pressed, the hover colour while a mouse is over it and the
// disabled colour while not interactable.
class Button : public Component, public IPointerClickHandler {
  public:
    // Authored fields.
    static void Describe(TypeDescription<Button>& d);

    // Listeners run in the order added; an error in one is logged and the rest still run.
    void AddListener(std::function<void()> listener);

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable, active and enabled, and no canvas group above forbids it.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    // A mouse is over it (the interface system says so; touches never hover).
    bool IsHovered() const { return hovered_; }
    void SetHovered(bool on);

    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Ref<Graphic> g);
    Color NormalColor() const { return normal_; }
    Color PressedColor() const { return pressedColor_; }
    Color HoverColor() const { return hoverColor_; }
    Color DisabledColor() const { return disabled_; }

    // Runs the listeners as a click would (when interactable).
    void Click();

    void OnCreate() override {
        created_ = true;
        ApplyTint();
    }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;

  private:
    void ApplyTint();

    std::vector<std::function<void()>> listeners_;
    Ref<Graphic> target_;
    bool hasTarget_ = false;
    bool created_ = false;
    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
    Color normal_ = Color::White();
    Color pressedColor_{0.784f, 0.784f, 0.784f, 1.0f};
    // Between the normal and the pressed tint: a mouse over it, not yet a press.
    Color hoverColor_{0.882f, 0.882f, 0.882f, 1.0f};
    Color disabled_{0.784f, 0.784f, 0.784f, 0.5f};
};

// A horizontal value between a minimum and a maximum (0..1 by default), shown by a fill
// rectangle (its right anchor follows the value) and a knob (both its anchors do). A press
// or drag on the slider moves the value to the pointer.
class Slider : public Component, public IPointerClickHandler, public IDragHandler {
  public:
    // Authored fields.
    static void Describe(TypeDescription<Slider>& d);

    float Value() const { return value_; }
    // Clamped to the range; listeners run when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetRange(float min, float max);
    float NormalizedValue() const;
    void SetNormalizedValue(float n);

    void AddListener(std::function<void(float)> listener);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }

    void SetFillRect(Ref<RectTransform> r);
    void SetHandleRect(Ref<RectTransform> r);

    void OnCreate() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnInitializePotentialDrag(const PointerEvent&) override {}
    void OnDrag(const PointerEvent& e) override;

  private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void MoveTo(glm::vec2 screenPixels);
    bool CanTakeInput() const;

    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
    bool interactable_ = true;
    Ref<RectTransform> fill_;
    Ref<RectTransform> handle_;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
