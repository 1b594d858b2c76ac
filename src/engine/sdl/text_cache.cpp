/*
 * Turns strings into white textures and sizes, and keeps both so that a repeated draw or
 * measurement costs one hash lookup. Get and Measure key their maps by font path, size, wrap,
 * alignment and text, and share FontFor for the opened fonts. On a miss Get has Rasterize lay out,
 * clip and compose the text, then uploads the surface. Sweep relies on the frame number Get stamps
 * on each entry, so both must be given the same frame counter.
 */
#include "engine/sdl/text_cache.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/log.h"
#include "engine/sdl/asset_rwops.h"
#include "engine/sdl/text_layout.h"

namespace engine::sdl {

namespace {

constexpr std::size_t kBudgetBytes = 64u << 20;
constexpr std::int64_t kIdleFrames = 1800;
constexpr std::size_t kMeasureCacheMax = 8192;
// The largest texture side GPU renderers commonly take. A text larger than this (a key of a
// million characters) keeps its beginning: draws are cut at the text's box anyway.
constexpr int kMaxTextureSide = 16384;

}  // namespace

// Runs on the view form, and the owning Key is hashed through the same view. Both must give equal
// hashes, or a lookup by view would miss the stored key. Measure passes -1 as align, which the + 1
// turns into 0 before the cast.
std::size_t TextCache::KeyHash::operator()(const KeyView& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string_view>{}(k.font));
    mix(static_cast<std::size_t>(k.size));
    mix(static_cast<std::size_t>(k.wrap) * 31u + static_cast<std::size_t>(k.align + 1));
    return h;
}

// A font that fails to open is stored as null too, so the error is logged once per path and size,
// not on each draw.
TTF_Font* TextCache::FontFor(const std::string& path, int size) {
    FontKey key{path, size};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    SDL_RWops* rw = OpenAssetRW(path);
    // The 1 makes SDL_ttf close the stream itself, so rw must not be closed here.
    FontPtr f(rw ? TTF_OpenFontRW(rw, 1, size) : nullptr);
    if (!f) Log::Error("Font could not be opened: " + path + ": " + TTF_GetError());
    return fonts_.emplace(std::move(key), std::move(f)).first->second.get();
}

// The reference points into texts_, whose elements stay put when the map grows; it holds until
// Sweep drops the entry.
const TextCache::Entry& TextCache::Get(SDL_Renderer* renderer, const std::string& fontPath,
                                       int size, int wrap, HAlign align, const std::string& text,
                                       std::int64_t frame, std::uint64_t& creations) {
    const KeyView view{fontPath, size, wrap, static_cast<int>(align), text};
    if (auto it = texts_.find(view); it != texts_.end()) {
        ++hits_;
        it->second.lastUsed = frame;
        return it->second;
    }
    Entry e;
    // An entry without a texture is cached as well, so blank text or a missing font is not tried
    // again on each draw.
    e.lastUsed = frame;
    if (TTF_Font* font = FontFor(fontPath, size)) {
        ++rasterizations_;
        glm::ivec2 size{0, 0};
        if (SurfacePtr s = Rasterize(font, text, wrap, align, size)) {
            e.texture = TextureFrom(renderer, s.get(), creations);
            e.textureW = s->w;
            e.textureH = s->h;
            // Rasterize leaves size at zero unless it clipped, so the larger value is the surface
            // for ordinary text and the whole layout for clipped text.
            e.w = std::max(s->w, size.x);
            e.h = std::max(s->h, size.y);
            if (e.texture) SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
            // Counted at four bytes per pixel: 200 by 50 adds 40,000.
            e.bytes = static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4;
            bytes_ += e.bytes;
        }
    }
    auto [it, _] =
        texts_.emplace(Key{fontPath, size, wrap, static_cast<int>(align), text}, std::move(e));
    return it->second;
}

glm::vec2 TextCache::Measure(const std::string& fontPath, int size, int wrap,
                             const std::string& text) {
    const KeyView view{fontPath, size, wrap, -1, text};
    if (auto it = measures_.find(view); it != measures_.end()) return it->second;
    glm::vec2 result{0, 0};
    if (TTF_Font* font = FontFor(fontPath, size)) {
        const auto lines = LayoutText(font, text, wrap);
        result = LayoutSize(font, lines);
    }
    // Measurements carry no last use, so a full cache is emptied at once. Results are returned by
    // value and survive that.
    if (measures_.size() >= kMeasureCacheMax) measures_.clear();
    measures_.emplace(Key{fontPath, size, wrap, -1, text}, result);
    return result;
}

SurfacePtr TextCache::Rasterize(TTF_Font* font, const std::string& text, int wrap, HAlign align,
                                glm::ivec2& wholeSize) {
    const SDL_Color white{255, 255, 255, 255};
    auto lines = LayoutText(font, text, wrap);
    const int skip = TTF_FontLineSkip(font);
    // Taken before ClipLines, which shortens the lines in place.
    wholeSize = LayoutSize(font, lines);
    if (!ClipLines(TtfMeasurer(font), lines, skip, kMaxTextureSide, kMaxTextureSide)) {
        wholeSize = {0, 0};  // the surface is the whole text
    }
    // A single line is as wide as its surface, so alignment changes nothing and no second surface
    // is needed.
    if (lines.size() == 1) {
        if (lines[0].text.empty()) return nullptr;
        return SurfacePtr(TTF_RenderUTF8_Blended(font, lines[0].text.c_str(), white));
    }
    const glm::vec2 size = LayoutSize(font, lines);
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (w <= 0 || h <= 0) return nullptr;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    // Transparent white underneath: blending white glyphs keeps the colour white, so the
    // colour modulation at draw time gives the exact tint.
    SDL_FillRect(out.get(), nullptr, 0x00FFFFFFu);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text.empty()) continue;
        SurfacePtr line(TTF_RenderUTF8_Blended(font, lines[i].text.c_str(), white));
        if (!line) continue;
        int x = 0;
        if (align == HAlign::Center) x = (w - line->w) / 2;
        if (align == HAlign::Right) x = w - line->w;
        SDL_Rect at{x, static_cast<int>(i) * skip, line->w, line->h};
        SDL_SetSurfaceBlendMode(line.get(), SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(line.get(), nullptr, out.get(), &at);
    }
    return out;
}

void TextCache::Sweep(std::int64_t frame) {
    auto evict = [this](auto it) {
        bytes_ -= it->second.bytes;
        return texts_.erase(it);
    };
    for (auto it = texts_.begin(); it != texts_.end();) {
        // An entry last used in frame 100 survives the sweep of frame 1900 and goes in that of
        // 1901.
        it = frame - it->second.lastUsed > kIdleFrames ? evict(it) : std::next(it);
    }
    if (bytes_ <= kBudgetBytes) return;
    // Over budget: drop the least recently drawn, never what the last frame showed.
    std::vector<std::pair<std::int64_t, const Key*>> order;
    for (auto& [k, e] : texts_) order.emplace_back(e.lastUsed, &k);
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Key> drop;
    std::size_t bytes = bytes_;
    for (auto& [used, key] : order) {
        // Stops at three quarters of the budget, 48 MiB of 64, so the next new text does not start
        // another round. The order is ascending, so the first entry used in this frame or the last
        // ends the search, even if the cache is still over budget.
        if (bytes <= kBudgetBytes * 3 / 4 || used >= frame - 1) break;
        bytes -= texts_.find(*key)->second.bytes;
        drop.push_back(*key);
    }
    for (auto& k : drop) evict(texts_.find(k));
}

}  // namespace engine::sdl
