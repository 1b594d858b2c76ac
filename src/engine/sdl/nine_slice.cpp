/*
 * Cuts the source and the destination into three columns and three rows each and copies the nine
 * matching pieces. Source cuts are whole texture pixels; destination cuts are scaled borders,
 * rounded per piece by Snap.
 */
#include "engine/sdl/nine_slice.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

void DrawNineSlice(SDL_Renderer* renderer, SDL_Texture* tex, const SDL_Rect& src,
                   const Sprite& sprite, const RectF& dest) {
    // At 200 pixels per unit a 20 pixel border is drawn 10 wide.
    const float unit = sprite.pixelsPerUnit > 0 ? 100.0f / sprite.pixelsPerUnit : 1.0f;
    // The border holds left, bottom, right, top in x, y, z, w.
    const float bl = std::max(0.0f, sprite.border.x), bb = std::max(0.0f, sprite.border.y);
    const float br = std::max(0.0f, sprite.border.z), bt = std::max(0.0f, sprite.border.w);
    float dl = bl * unit, dr = br * unit, dt = bt * unit, db = bb * unit;
    // Borders of 20 and 20 in a width of 30 give k = 0.75, so both become 15 and the middle column
    // vanishes.
    if (dl + dr > dest.w && dl + dr > 0) {
        const float k = dest.w / (dl + dr);
        dl *= k;
        dr *= k;
    }
    if (dt + db > dest.h && dt + db > 0) {
        const float k = dest.h / (dt + db);
        dt *= k;
        db *= k;
    }
    const int sl = static_cast<int>(std::lround(std::min(bl, static_cast<float>(src.w))));
    // The right border gets only what the left one leaves, so the source cuts never cross.
    const int sr = static_cast<int>(std::lround(std::min(br, static_cast<float>(src.w - sl))));
    const int st = static_cast<int>(std::lround(std::min(bt, static_cast<float>(src.h))));
    const int sb = static_cast<int>(std::lround(std::min(bb, static_cast<float>(src.h - st))));
    const int sx[4] = {src.x, src.x + sl, src.x + src.w - sr, src.x + src.w};
    const int sy[4] = {src.y, src.y + st, src.y + src.h - sb, src.y + src.h};
    const float dx[4] = {dest.x, dest.x + dl, dest.x + dest.w - dr, dest.x + dest.w};
    const float dy[4] = {dest.y, dest.y + dt, dest.y + dest.h - db, dest.y + dest.h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect s{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            const SDL_Rect d =
                Snap({dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]});
            if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
            SDL_RenderCopy(renderer, tex, &s, &d);
        }
    }
}

}  // namespace engine::sdl
