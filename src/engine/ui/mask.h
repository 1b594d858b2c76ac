#pragma once

#include <cstdint>

#include "engine/scene.h"
#include "engine/ui/ui_kind.h"

namespace engine {

template <class T>
class TypeDescription;

// Clips everything below it to its own rectangle, for drawing and for touches.
class Mask : public Component {
  public:
    std::uint32_t KindBits() const override { return kUiMask; }
    // Authored fields.
    static void Describe(TypeDescription<Mask>& d);

    // Whether the graphic on the mask's own object is drawn.
    bool ShowMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool on) { SetDrawValue(showMaskGraphic_, on); }

  private:
    bool showMaskGraphic_ = true;
};

}  // namespace engine
