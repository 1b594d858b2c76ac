/*
 * Helpers for render tests: they write simple PNG images as input and load images back to compare
 * single pixels or count differing ones. Colours go in as packed ARGB values and come out as
 * separate channels.
 */
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render.h"
#include "support/temp_dir.h"

namespace render_test {

inline std::string FontPath(const char* file = "DejaVuSans.ttf") {
    std::string path = ADDON_SOURCE_ASSETS "/fonts/";
    return path.append(file);
}

using TempDir = testing_support::TempDir;

struct Rgba {
    // Plain ints, so that streaming a colour prints numbers and not characters.
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// A decoded image as ARGB8888 for pixel checks.
class Pixels {
  public:
    explicit Pixels(const std::string& path) {
        // A file that fails to load leaves the surface null, so Valid must be checked before At or
        // CountDifferent.
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Pixels() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    // The surface has one owner; a copy would free it a second time.
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    bool Valid() const { return surface_ != nullptr; }
    int Width() const { return surface_ ? surface_->w : 0; }
    int Height() const { return surface_ ? surface_->h : 0; }
    Rgba At(int x, int y) const {
        // The pitch is in bytes and may include padding, so the row is found before indexing by
        // pixel. Coordinates must lie inside the image.
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        // Alpha is the top byte: 0x80FF0000 gives {255, 0, 0, 128}.
        const Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
        return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), int(p >> 24)};
    }
    // Pixels in [x, x+w) x [y, y+h) that differ from `c`.
    int CountDifferent(int x, int y, int w, int h, Rgba c) const {
        int n = 0;
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) {
                if (!(At(i, j) == c)) ++n;
            }
        }
        return n;
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

// Writes a solid (or two-colour, split at `splitX`) PNG of the given size.
inline void WritePng(const std::string& path, int w, int h, Uint32 argb, int splitX = -1,
                     Uint32 argbRight = 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The surface format matches the layout of `argb`, so the value needs no mapping, and the fill
    // stores alpha without blending.
    SDL_FillRect(s, nullptr, argb);
    // With w = 10 and splitX = 4, columns 0 to 3 keep `argb` and 4 to 9 get `argbRight`. A
    // negative splitX leaves one colour.
    if (splitX >= 0) {
        SDL_Rect right{splitX, 0, w - splitX, h};
        SDL_FillRect(s, &right, argbRight);
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

}  // namespace render_test
