#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/sdl/text_layout.h"
#include "render_test_util.h"

using engine::sdl::LayoutText;
using engine::sdl::TextLine;
using engine::sdl::TextMeasurer;

namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

int CodePoints(std::string_view s) {
    int n = 0;
    for (char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

// Every character 10 pixels wide, as a monospaced font; counts the bytes it was asked to
// measure, which is the work the layout does.
class CountingMeasurer : public TextMeasurer {
  public:
    static constexpr int kAdvance = 10;
    glm::ivec2 Size(std::string_view text) const override {
        measured += text.size();
        return {CodePoints(text) * kAdvance, 20};
    }
    int Fit(std::string_view text, int width) const override {
        measured += text.size();
        // As the font library counts: what stays narrower than `width`.
        return std::min(CodePoints(text), (width - 1) / kAdvance);
    }
    mutable std::size_t measured = 0;
};

std::vector<std::string> Texts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
}

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string s;
    s.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) s += piece;
    return s;
}

struct WorkCase {
    const char* name;
    std::string text;
};

// However the text is made up, the layout measures each byte a bounded number of times: an
// unbroken word must not be measured again for every line cut from it.
TEST(TextLayout, MeasuringWorkGrowsLinearlyWithTheText) {
    const std::vector<WorkCase> cases = {
        {"one long word", Repeat("x", 20000)},
        {"one long word of two-byte characters", Repeat("ж", 20000)},
        {"ordinary sentences", Repeat("Open the file with the game. ", 700)},
        {"a long word amid a sentence", "Open " + Repeat("y", 20000) + " with the game."},
        {"long words in a row", Repeat(Repeat("z", 3000) + " ", 7)},
    };
    for (const auto& c : cases) {
        CountingMeasurer m;
        const auto lines = LayoutText(m, c.text, 300);
        EXPECT_GT(lines.size(), 50u) << c.name;
        EXPECT_LE(m.measured, 16 * c.text.size()) << c.name;
    }
}

struct BreakCase {
    const char* name;
    std::string text;
    int wrap;
    std::vector<std::string> lines;
};

TEST(TextLayout, WordsWiderThanTheLineAreCutAndTheRestContinues) {
    const std::vector<BreakCase> cases = {
        {"fits whole", "go to it", 100, {"go to it"}},
        {"greedy at spaces", "go to the end now", 100, {"go to the", "end now"}},
        // A cut keeps what stays narrower than the line; its rest takes the next words.
        {"cut in the middle",
         "go abcdefghijklmnopqrstu to",
         100,
         {"go", "abcdefghi", "jklmnopqr", "stu to"}},
        {"cut at the start", "abcdefghijklmnopqrstuvw", 100, {"abcdefghi", "jklmnopqr", "stuvw"}},
        {"two-byte characters", "жжжжжжжжжжжжж", 50, {"жжжж", "жжжж", "жжжжж"}},
        {"a line narrower than a character", "abc", 5, {"a", "b", "c"}},
        {"no wrapping", "go abcdefghijklmnopqrstu to", 0, {"go abcdefghijklmnopqrstu to"}},
        {"line breaks", "ab\n\ncd", 100, {"ab", "", "cd"}},
    };
    for (const auto& c : cases) {
        CountingMeasurer m;
        EXPECT_EQ(Texts(LayoutText(m, c.text, c.wrap)), c.lines) << c.name;
    }
}

// Every cut falls between code points, with the font itself, for characters of every length.
TEST(TextLayout, CutsWithTheFontFallBetweenCodePoints) {
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(render_test::FontPath().c_str(), 20);
    ASSERT_NE(font, nullptr);
    for (const std::string piece : {"a", "ж", "€", "😀", "aж€😀"}) {
        const std::string word = Repeat(piece, 400);
        const auto lines = LayoutText(font, word, 61);
        std::string joined;
        for (const auto& line : lines) {
            ASSERT_FALSE(line.text.empty()) << piece;
            EXPECT_FALSE(IsContinuation(line.text.front())) << piece;
            const unsigned char last = static_cast<unsigned char>(line.text.back());
            EXPECT_LT(last, 0xC0) << piece << ": cut after a lead byte";
            if (CodePoints(line.text) > 1) {
                EXPECT_LE(line.width, 61) << piece;
            }
            joined += line.text;
        }
        EXPECT_EQ(joined, word) << piece;
        EXPECT_GT(lines.size(), 10u) << piece;
    }
    TTF_CloseFont(font);
    TTF_Quit();
}

}  // namespace
