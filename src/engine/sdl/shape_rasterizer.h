#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/render.h"
#include "engine/sdl/sdl_handles.h"

namespace engine::sdl {

// Plain fills, square or with rounded corners; the corners come from circle masks made
// once per radius.
class ShapeRasterizer {
  public:
    void Fill(SDL_Renderer* renderer, const RectF& dest, Color c, float radius,
              std::uint64_t& creations);

  private:
    SDL_Texture* Corner(SDL_Renderer* renderer, int radius, std::uint64_t& creations);

    std::unordered_map<int, TexturePtr> corners_;  // circle masks by radius
};

}  // namespace engine::sdl
