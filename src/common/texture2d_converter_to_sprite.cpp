/*
 * Wraps a texture in a new sprite that covers all of it and shares ownership of the texture. Each
 * call makes a separate sprite.
 */
#include "common/texture2d_converter_to_sprite.h"

#include "engine/errors.h"

namespace app {

std::shared_ptr<engine::Sprite> Texture2DConverterToSprite::Convert(
    std::shared_ptr<engine::Texture2D> texture) {
    if (!texture) throw engine::NullReferenceError("Convert was given no texture");
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->rect = {0.0f, 0.0f, static_cast<float>(texture->Width()),
                    static_cast<float>(texture->Height())};
    sprite->pivot = {0.5f, 0.5f};
    sprite->pixelsPerUnit = 100.0f;
    sprite->border = glm::vec4(0.0f);
    // Moved last, because the width and height above are read through this pointer.
    sprite->texture = std::move(texture);
    return sprite;
}

}  // namespace app
