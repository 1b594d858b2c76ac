/*
 * Looks up decoded images by texture address, with a weak owner to tell a live texture from a
 * newer one at the same address. Get decodes and uploads on a miss, and Sweep frees what no longer
 * has an owner.
 */
#include "engine/sdl/image_cache.h"

#include "engine/log.h"
#include "engine/sdl/image_codec.h"

namespace engine::sdl {

const ImageCache::Entry& ImageCache::Get(SDL_Renderer* renderer,
                                         const std::shared_ptr<Texture2D>& tex,
                                         std::uint64_t& creations) {
    auto it = images_.find(tex.get());
    if (it != images_.end()) {
        if (!it->second.owner.expired()) return it->second;
        // The emplace below does not replace an existing key, so the stale entry has to go first.
        images_.erase(it);
    }
    Entry e;
    e.owner = tex;
    if (SurfacePtr s = DecodeImage(tex->Path())) {
        e.texture = TextureFrom(renderer, s.get(), creations);
        e.w = s->w;
        e.h = s->h;
    }
    if (e.texture) {
        SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.texture.get(), SDL_ScaleModeLinear);
    } else {
        Log::Error("Image could not be loaded: " + tex->Path() + ": " + SDL_GetError());
    }
    // Failures are stored too, so an unreadable file is not decoded again on each draw.
    return images_.emplace(tex.get(), std::move(e)).first->second;
}

void ImageCache::Sweep() {
    std::erase_if(images_, [](const auto& item) { return item.second.owner.expired(); });
}

}  // namespace engine::sdl
