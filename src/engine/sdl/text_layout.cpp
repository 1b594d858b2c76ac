#include "engine/sdl/text_layout.h"

#include <algorithm>
#include <optional>

namespace engine::sdl {

namespace {

// Characters measured first when a text may be far wider than the line; ordinary lines are
// shorter, so they are measured once, whole.
constexpr std::size_t kFirstProbe = 256;
// The first probe into a word already known to be wider than the line.
constexpr std::size_t kFirstCutProbe = 16;

// Byte length of the first `count` UTF-8 characters of `s`.
std::size_t Utf8Prefix(std::string_view s, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t c = 0; c < count && i < s.size(); ++c) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// The size of `text` when it is at most `wrap` wide, else nothing. A text is never narrower
// than its beginning, so growing prefixes are measured first: a text far wider than the line
// costs about a line's worth, not its whole length.
std::optional<glm::ivec2> SizeIfFits(const TextMeasurer& measure, std::string_view text, int wrap) {
    for (std::size_t chars = kFirstProbe;; chars *= 2) {
        const std::size_t bytes = Utf8Prefix(text, chars);
        if (bytes >= text.size()) break;
        if (measure.Size(text.substr(0, bytes)).x > wrap) return std::nullopt;
    }
    const glm::ivec2 size = measure.Size(text);
    if (size.x > wrap) return std::nullopt;
    return size;
}

void Push(std::vector<TextLine>& out, std::string_view text, glm::ivec2 size) {
    out.push_back({std::string(text), size.x, size.y});
}

void Push(const TextMeasurer& measure, std::vector<TextLine>& out, std::string_view text) {
    Push(out, text, measure.Size(text));
}

// Cuts lines off a word wider than the line, between characters, until the rest fits;
// returns the rest. Each cut looks at a prefix about twice a line long (found by doubling,
// starting from the last cut's length), so a long word costs time in proportion to it.
std::string_view CutWord(const TextMeasurer& measure, std::string_view word, int wrap,
                         std::vector<TextLine>& out) {
    std::size_t probe = kFirstCutProbe;
    while (true) {
        std::string_view wider = word;  // a beginning of the word wider than the line
        for (std::size_t chars = probe;; chars *= 2) {
            const std::size_t bytes = Utf8Prefix(word, chars);
            if (bytes >= word.size()) {
                if (measure.Size(word).x <= wrap) return word;
                break;
            }
            if (measure.Size(word.substr(0, bytes)).x > wrap) {
                // Room after the cut, so the characters at it are measured in their context.
                wider = word.substr(0, Utf8Prefix(word, chars * 2));
                break;
            }
        }
        const auto count = static_cast<std::size_t>(std::max(1, measure.Fit(wider, wrap)));
        const std::size_t bytes = Utf8Prefix(word, count);
        if (bytes >= word.size()) return word;
        Push(measure, out, word.substr(0, bytes));
        word.remove_prefix(bytes);
        probe = count + 1;
    }
}

// Greedy at spaces. The line is always a stretch of the paragraph (words and the single
// spaces between them, or the rest of a cut word), so it is kept as offsets, not copied.
void WrapParagraph(const TextMeasurer& measure, std::string_view para, int wrap,
                   std::vector<TextLine>& out) {
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (wrap <= 0) return Push(measure, out, para);
    if (const auto size = SizeIfFits(measure, para, wrap)) return Push(out, para, *size);

    std::size_t lineStart = 0, lineEnd = 0;
    std::optional<glm::ivec2> lineSize;  // set while a line is open
    auto line = [&] { return para.substr(lineStart, lineEnd - lineStart); };
    std::size_t start = 0;
    while (start <= para.size()) {
        std::size_t end = para.find(' ', start);
        if (end == std::string_view::npos) end = para.size();
        const std::size_t wordStart = start;
        const std::string_view word = para.substr(wordStart, end - wordStart);
        start = end + 1;

        const std::size_t from = lineSize ? lineStart : wordStart;
        if (const auto size = SizeIfFits(measure, para.substr(from, end - from), wrap)) {
            lineStart = from;
            lineEnd = end;
            lineSize = size;
            continue;
        }
        if (lineSize) {
            Push(out, line(), *lineSize);
            lineSize.reset();
            if (const auto size = SizeIfFits(measure, word, wrap)) {
                lineStart = wordStart;
                lineEnd = end;
                lineSize = size;
                continue;
            }
        }
        const std::string_view rest = CutWord(measure, word, wrap, out);
        lineStart = end - rest.size();
        lineEnd = end;
        lineSize = measure.Size(rest);
    }
    if (lineSize) Push(out, line(), *lineSize);
}

}  // namespace

glm::ivec2 TtfMeasurer::Size(std::string_view text) const {
    if (text.empty()) return {0, TTF_FontHeight(font_)};
    buffer_.assign(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font_, buffer_.c_str(), &w, &h) != 0) return {0, TTF_FontHeight(font_)};
    return {w, h};
}

int TtfMeasurer::Fit(std::string_view text, int width) const {
    buffer_.assign(text);
    int extent = 0, count = 0;
    if (TTF_MeasureUTF8(font_, buffer_.c_str(), width, &extent, &count) != 0) return 0;
    return count;
}

std::vector<TextLine> LayoutText(TTF_Font* font, std::string_view text, int wrap) {
    return LayoutText(TtfMeasurer(font), text, wrap);
}

std::vector<TextLine> LayoutText(const TextMeasurer& measure, std::string_view text, int wrap) {
    std::vector<TextLine> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::size_t len = nl == std::string_view::npos ? text.size() - start : nl - start;
        WrapParagraph(measure, text.substr(start, len), wrap, out);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

bool ClipLines(const TextMeasurer& measure, std::vector<TextLine>& lines, int lineSkip,
               int maxWidth, int maxHeight) {
    bool clipped = false;
    std::size_t keep = lines.size();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (static_cast<long long>(i) * lineSkip + lines[i].height > maxHeight) {
            keep = i;
            break;
        }
    }
    if (keep < lines.size()) {
        lines.resize(keep);
        clipped = true;
    }
    for (auto& line : lines) {
        if (line.width <= maxWidth) continue;
        const auto count = static_cast<std::size_t>(std::max(1, measure.Fit(line.text, maxWidth)));
        line.text.resize(Utf8Prefix(line.text, count));
        const glm::ivec2 size = measure.Size(line.text);
        line.width = size.x;
        line.height = size.y;
        clipped = true;
    }
    return clipped;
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
