#pragma once

#include <string>

#include "engine/sdl/sdl_handles.h"

struct SDL_Surface;

namespace engine::sdl {

// PNG and JPEG through stb_image, which brings no library of its own (SDL2_image would map
// a dozen codecs the app never reads). Failures leave the reason in SDL_GetError.

// The image at `path` as a 32-bit RGBA surface; null when unreadable.
SurfacePtr DecodeImage(const std::string& path);
// Why the image at `path` does not decode, empty when it does. Touches no SDL state (no
// surface, no SDL error), so any thread may call it.
std::string ImageDecodeProblem(const std::string& path);
// Writes `surface` as a PNG; false on failure.
bool SavePng(SDL_Surface* surface, const std::string& path);

}  // namespace engine::sdl
