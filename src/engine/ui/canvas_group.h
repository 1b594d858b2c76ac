#pragma once

#include <cstdint>

#include "engine/scene.h"
#include "engine/ui/ui_kind.h"

namespace engine {

template <class T>
class TypeDescription;

// Fades and gates a subtree: its alpha multiplies every graphic below it; when it does not
// block touches, the graphics below are not hit (touches go through to what lies behind);
// when not interactable, the controls below ignore input.
class CanvasGroup : public Component {
  public:
    std::uint32_t KindBits() const override { return kUiCanvasGroup; }
    // Authored fields.
    static void Describe(TypeDescription<CanvasGroup>& d);

    float Alpha() const { return alpha_; }
    // Clamped to 0..1 (NaN counts as 0).
    void SetAlpha(float a);
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { SetDrawValue(blocksRaycasts_, on); }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { SetDrawValue(interactable_, on); }

    // Whether every enabled group on and above `object` lets its controls take input.
    static bool AllowsInteraction(const SceneObject& object);

  private:
    float alpha_ = 1.0f;
    bool blocksRaycasts_ = true;
    bool interactable_ = true;
};

}  // namespace engine
