#pragma once

#include <SDL.h>

#include <string>

namespace engine::sdl {

// An SDL stream over the asset file at `path` (engine/asset_files.h): a mounted source's
// entry through its reader, a plain file as SDL opens one. Null, with SDL's error set, when
// it cannot be opened. The caller frees it (or hands it to a loader that does).
SDL_RWops* OpenAssetRW(const std::string& path);

}  // namespace engine::sdl
