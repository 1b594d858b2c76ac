#pragma once

#include "engine/render.h"
#include "engine/sdl/sdl_handles.h"

namespace engine::sdl {

// Draws `src` of `tex` into `dest` in nine pieces: corners keep their size (shrunk only
// when the rect is too small), edges stretch along one axis, the centre along both. The
// sprite's borders are texture pixels at 100 pixels per unit.
void DrawNineSlice(SDL_Renderer* renderer, SDL_Texture* tex, const SDL_Rect& src,
                   const Sprite& sprite, const RectF& dest);

}  // namespace engine::sdl
