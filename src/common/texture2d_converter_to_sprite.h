#pragma once

#include <memory>

#include "engine/render.h"

namespace app {

// Image assets over downloaded textures.
class Texture2DConverterToSprite {
  public:
    Texture2DConverterToSprite() = delete;

    // The whole texture, pivot at the centre, 100 pixels per unit, no borders.
    // NullReferenceError without a texture.
    static std::shared_ptr<engine::Sprite> Convert(std::shared_ptr<engine::Texture2D> texture);
};

}  // namespace app
