#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render.h"
#include "engine/sdl/sdl_handles.h"

namespace engine::sdl {

// Decoded images by texture: decoded on first draw, kept while the texture lives.
class ImageCache {
  public:
    struct Entry {
        std::weak_ptr<Texture2D> owner;  // expired: the address may now be another texture
        TexturePtr texture;              // null: failed to load (logged once)
        int w = 0, h = 0;
    };

    // The entry of `tex`, decoding it now when new (or when its address was reused).
    const Entry& Get(SDL_Renderer* renderer, const std::shared_ptr<Texture2D>& tex,
                     std::uint64_t& creations);
    // Drops the images of textures that are gone.
    void Sweep();
    std::size_t Size() const { return images_.size(); }

  private:
    std::unordered_map<const Texture2D*, Entry> images_;
};

}  // namespace engine::sdl
