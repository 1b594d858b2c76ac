#pragma once

#include <SDL2/SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine::sdl {

struct TextLine {
    std::string text;
    int width = 0;
    int height = 0;
};

// What the layout asks of a font: TtfMeasurer below, or a stand-in with known widths.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    // The size of `text` on one line.
    virtual glm::ivec2 Size(std::string_view text) const = 0;
    // How many leading characters of `text` stay narrower than `width` pixels.
    virtual int Fit(std::string_view text, int width) const = 0;
};

class TtfMeasurer final : public TextMeasurer {
  public:
    explicit TtfMeasurer(TTF_Font* font) : font_(font) {}
    glm::ivec2 Size(std::string_view text) const override;
    int Fit(std::string_view text, int width) const override;

  private:
    TTF_Font* font_;
    mutable std::string buffer_;  // the font library wants terminated strings
};

// Splits at line breaks, then greedily at spaces to fit `wrap` pixels (0 = no wrapping);
// a word wider than a line is broken between characters. Drawing and measuring both use
// this, so a measured size is the drawn size.
std::vector<TextLine> LayoutText(const TextMeasurer& measure, std::string_view text, int wrap);
std::vector<TextLine> LayoutText(TTF_Font* font, std::string_view text, int wrap);

// For a raster that fits one texture: drops the lines that end below `maxHeight` (keeping
// the first) and cuts lines wider than `maxWidth` between characters. True when it changed
// anything.
bool ClipLines(const TextMeasurer& measure, std::vector<TextLine>& lines, int lineSkip,
               int maxWidth, int maxHeight);

// Widest line by the distance from the first line's top to the last line's bottom.
glm::vec2 LayoutSize(TTF_Font* font, const std::vector<TextLine>& lines);

}  // namespace engine::sdl
