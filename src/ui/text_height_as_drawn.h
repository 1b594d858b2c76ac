#pragma once

#include "engine/scene.h"

namespace app {

// Sizes a wrapped paragraph in a layout group to the height its text takes as drawn.
//
// Text measured at its authored size wraps differently from the same text rasterised at the
// screen's pixel size (glyph widths and line heights round per pixel size), so a paragraph
// sized from the authored measure can lose its last line on some screens. This measures at
// the drawn size every frame and writes the height into the LayoutElement on the object.
class TextHeightAsDrawn : public engine::Component {
  public:
    void OnFrame() override;
    float LastHeight() const { return _height; }

  private:
    float _height = -1;
};

}  // namespace app
