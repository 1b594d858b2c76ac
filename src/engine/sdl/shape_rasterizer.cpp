/*
 * Fills rectangles with one colour, square or with rounded corners. A fill is snapped to pixels
 * and its radius clamped; the corners are then quarters of a white circle texture tinted at draw
 * time, and up to three plain bands cover the rest. The texture depends on the radius alone, so
 * fills that differ in size or colour share it.
 */
#include "engine/sdl/shape_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

// Opaque fills skip blending: the result is the same and the software renderer then
// fills memory instead of mixing every pixel.
void FillRects(SDL_Renderer* renderer, const SDL_Rect* rects, int n, Uint8 alpha) {
    if (alpha == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRects(renderer, rects, n);
    // Translucent fills rely on finding blend mode already set, since this function never sets it
    // for them beforehand.
    if (alpha == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

}  // namespace

SDL_Texture* ShapeRasterizer::Corner(SDL_Renderer* renderer, int radius, std::uint64_t& creations) {
    // A failed creation is stored as null as well, so it is not retried and fills with that radius
    // stay square.
    if (auto it = corners_.find(radius); it != corners_.end()) return it->second.get();
    const int d = radius * 2;
    TexturePtr t;
    if (SurfacePtr s{SDL_CreateRGBSurfaceWithFormat(0, d, d, 32, SDL_PIXELFORMAT_ARGB8888)}) {
        // Coverage of a circle by 4x4 supersampling: smooth edges at any radius.
        const float r = static_cast<float>(radius);
        for (int y = 0; y < d; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < d; ++x) {
                int inside = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) {
                        const float px = static_cast<float>(x) + (sx + 0.5f) / 4 - r;
                        const float py = static_cast<float>(y) + (sy + 0.5f) / 4 - r;
                        if (px * px + py * py <= r * r) ++inside;
                    }
                }
                // Maps 0..16 hits to 0..255, rounded: 8 hits give 2048 / 16 = 128, and 16 give
                // 4088 / 16 = 255.
                const auto a = static_cast<Uint32>((inside * 255 + 8) / 16);
                row[x] = (a << 24) | 0x00FFFFFFu;
            }
        }
        t = TextureFrom(renderer, s.get(), creations);
    }
    if (t) SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    return corners_.emplace(radius, std::move(t)).first->second.get();
}

void ShapeRasterizer::Fill(SDL_Renderer* renderer, const RectF& dest, Color c, float radius,
                           std::uint64_t& creations) {
    const SDL_Rect r = Snap(dest);
    if (r.w <= 0 || r.h <= 0) return;
    // Half the shorter side is the limit, so corners never overlap: radius 50 on 60x20 becomes 10,
    // a pill shape.
    const int rad = std::min({static_cast<int>(std::lround(radius)), r.w / 2, r.h / 2});
    SDL_SetRenderDrawColor(renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    SDL_Texture* corner = rad > 0 ? Corner(renderer, rad, creations) : nullptr;
    if (!corner) {
        FillRects(renderer, &r, 1, ToByte(c.a));
        return;
    }
    SDL_SetTextureColorMod(corner, ToByte(c.r), ToByte(c.g), ToByte(c.b));
    SDL_SetTextureAlphaMod(corner, ToByte(c.a));
    const int x1 = r.x + r.w - rad, y1 = r.y + r.h - rad;
    const SDL_Rect src[4] = {
        {0, 0, rad, rad}, {rad, 0, rad, rad}, {0, rad, rad, rad}, {rad, rad, rad, rad}};
    const SDL_Rect dst[4] = {
        {r.x, r.y, rad, rad}, {x1, r.y, rad, rad}, {r.x, y1, rad, rad}, {x1, y1, rad, rad}};
    for (int i = 0; i < 4; ++i) SDL_RenderCopy(renderer, corner, &src[i], &dst[i]);
    SDL_Rect bands[3];
    int n = 0;
    // The pieces must not overlap, or a translucent colour would blend twice. At 100x40 with
    // radius 10 the middle band is 80x40 and the side bands 10x20.
    if (r.w > 2 * rad) bands[n++] = {r.x + rad, r.y, r.w - 2 * rad, r.h};
    if (r.h > 2 * rad) {
        bands[n++] = {r.x, r.y + rad, rad, r.h - 2 * rad};
        bands[n++] = {x1, r.y + rad, rad, r.h - 2 * rad};
    }
    if (n) FillRects(renderer, bands, n, ToByte(c.a));
}

}  // namespace engine::sdl
