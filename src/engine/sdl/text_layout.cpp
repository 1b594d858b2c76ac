/*
 * Breaks text into lines that fit a pixel width and computes the size of the resulting block. Text
 * is cut at line breaks first, and each paragraph is then wrapped on its own, with widths taken
 * from the font for whole candidate lines rather than summed per word. Each paragraph yields at
 * least one line, so empty text gives one empty line.
 */
#include "engine/sdl/text_layout.h"

#include <algorithm>

namespace engine::sdl {

namespace {

glm::ivec2 Size(TTF_Font* font, const std::string& s) {
    // An empty line has no width but keeps the font's height, so blank lines still take up room.
    if (s.empty()) return {0, TTF_FontHeight(font)};
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return {0, TTF_FontHeight(font)};
    return {w, h};
}

// Byte length of the first `count` UTF-8 characters of `s`.
std::size_t Utf8Prefix(const std::string& s, int count) {
    std::size_t i = 0;
    for (int c = 0; c < count && i < s.size(); ++c) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

void Push(TTF_Font* font, std::vector<TextLine>& out, std::string text) {
    const auto size = Size(font, text);
    out.push_back({std::move(text), size.x, size.y});
}

void WrapParagraph(TTF_Font* font, std::string_view para, int wrap, std::vector<TextLine>& out) {
    // Text with Windows line endings leaves a carriage return here, which would otherwise be
    // measured and drawn.
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    std::string whole(para);
    const auto size = Size(font, whole);
    if (wrap <= 0 || size.x <= wrap) {
        out.push_back({std::move(whole), size.x, size.y});
        return;
    }
    std::string line;
    // Tells a line that holds an empty word from no line at all. Leading and doubled spaces
    // produce empty words, and joining them puts the spaces back.
    bool open = false;
    std::size_t start = 0;
    while (start <= whole.size()) {
        std::size_t end = whole.find(' ', start);
        if (end == std::string::npos) end = whole.size();
        std::string word = whole.substr(start, end - start);
        start = end + 1;

        std::string candidate = open ? line + " " + word : word;
        if (Size(font, candidate).x <= wrap) {
            line = std::move(candidate);
            open = true;
            continue;
        }
        if (open) {
            Push(font, out, std::move(line));
            line.clear();
            open = false;
            if (Size(font, word).x <= wrap) {
                line = std::move(word);
                open = true;
                continue;
            }
        }
        // A word wider than the line: break it between characters.
        while (Size(font, word).x > wrap) {
            int extent = 0, count = 0;
            TTF_MeasureUTF8(font, word.c_str(), wrap, &extent, &count);
            // Takes at least one character so the loop advances even when none fits. With 10 pixel
            // characters and a wrap of 40, "abcdefghij" gives "abcd" and "efgh", and "ij" stays
            // open for the next word.
            std::size_t bytes = Utf8Prefix(word, std::max(1, count));
            // A lone character wider than the line is kept whole and overflows.
            if (bytes >= word.size()) break;
            Push(font, out, word.substr(0, bytes));
            word.erase(0, bytes);
        }
        line = std::move(word);
        open = true;
    }
    if (open) Push(font, out, std::move(line));
}

}  // namespace

std::vector<TextLine> LayoutText(TTF_Font* font, std::string_view text, int wrap) {
    std::vector<TextLine> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::size_t len = nl == std::string_view::npos ? text.size() - start : nl - start;
        WrapParagraph(font, text.substr(start, len), wrap, out);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

glm::vec2 LayoutSize(TTF_Font* font, const std::vector<TextLine>& lines) {
    if (lines.empty()) return {0, 0};
    const int skip = TTF_FontLineSkip(font);
    int w = 0, h = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        w = std::max(w, lines[i].width);
        h = std::max(h, static_cast<int>(i) * skip + lines[i].height);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine::sdl
