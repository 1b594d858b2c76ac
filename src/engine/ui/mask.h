#pragma once

#include "engine/scene.h"

namespace engine {

template <class T>
class TypeDescription;

// Clips everything below it to its own rectangle, for drawing and for touches.
class Mask : public Component {
  public:
    // Authored fields.
    static void Describe(TypeDescription<Mask>& d);

    // Whether the graphic on the mask's own object is drawn.
    bool ShowMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool on) { SetDrawValue(showMaskGraphic_, on); }

  private:
    bool showMaskGraphic_ = true;
};

}  // namespace engine
