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

// Splits at line breaks, then greedily at spaces to fit `wrap` pixels (0 = no wrapping);
// a word wider than a line is broken between characters. Drawing and measuring both use
// this, so a measured size is the drawn size.
std::vector<TextLine> LayoutText(TTF_Font* font, std::string_view text, int wrap);

// Widest line by the distance from the first line's top to the last line's bottom.
glm::vec2 LayoutSize(TTF_Font* font, const std::vector<TextLine>& lines);

}  // namespace engine::sdl
