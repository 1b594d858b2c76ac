#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/render.h"
#include "engine/sdl/sdl_handles.h"

namespace engine::sdl {

// Text rasterised once per (font, size, string, wrap width, alignment), white, to be tinted
// by colour modulation; measurements cached apart. Entries not drawn for a while, and the
// least recently drawn above a memory budget, are dropped by Sweep.
class TextCache {
  public:
    struct Entry {
        TexturePtr texture;  // null: nothing visible (only line breaks)
        int w = 0, h = 0;    // the text's size, which places it
        // The texture's size: less than the text's only for a text too large for one texture,
        // which then holds its beginning.
        int textureW = 0, textureH = 0;
        std::int64_t lastUsed = 0;
        std::size_t bytes = 0;
    };

    // The drawn text, rasterised now when new; `frame` marks it as used.
    const Entry& Get(SDL_Renderer* renderer, const std::string& fontPath, int size, int wrap,
                     HAlign align, const std::string& text, std::int64_t frame,
                     std::uint64_t& creations);
    glm::vec2 Measure(const std::string& fontPath, int size, int wrap, const std::string& text);
    void Sweep(std::int64_t frame);

    std::size_t Size() const { return texts_.size(); }
    std::uint64_t Rasterizations() const { return rasterizations_; }
    std::uint64_t Hits() const { return hits_; }

  private:
    // Cache key; lookups go through the view form without copying.
    struct KeyView {
        std::string_view font;
        int size;
        int wrap;
        int align;
        std::string_view text;
    };
    struct Key {
        std::string font;
        int size;
        int wrap;
        int align;
        std::string text;
        operator KeyView() const { return {font, size, wrap, align, text}; }
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const;
        std::size_t operator()(const Key& k) const { return (*this)(KeyView(k)); }
    };
    struct KeyEq {
        using is_transparent = void;
        static bool Same(const KeyView& a, const KeyView& b) {
            return a.size == b.size && a.wrap == b.wrap && a.align == b.align && a.text == b.text &&
                   a.font == b.font;
        }
        bool operator()(const KeyView& a, const KeyView& b) const { return Same(a, b); }
        bool operator()(const Key& a, const KeyView& b) const { return Same(a, b); }
        bool operator()(const KeyView& a, const Key& b) const { return Same(a, b); }
        bool operator()(const Key& a, const Key& b) const { return Same(a, b); }
    };
    struct FontKey {
        std::string path;
        int size;
        bool operator==(const FontKey&) const = default;
    };
    struct FontKeyHash {
        std::size_t operator()(const FontKey& k) const {
            return std::hash<std::string>{}(k.path) * 31u + static_cast<std::size_t>(k.size);
        }
    };

    TTF_Font* FontFor(const std::string& path, int size);
    // `size`: the whole text's size (larger than the surface when the text was cut).
    static SurfacePtr Rasterize(TTF_Font* font, const std::string& text, int wrap, HAlign align,
                                glm::ivec2& size);

    std::unordered_map<Key, Entry, KeyHash, KeyEq> texts_;
    std::unordered_map<Key, glm::vec2, KeyHash, KeyEq> measures_;
    std::unordered_map<FontKey, FontPtr, FontKeyHash> fonts_;
    std::size_t bytes_ = 0;
    std::uint64_t rasterizations_ = 0;
    std::uint64_t hits_ = 0;
};

}  // namespace engine::sdl
