/*
 * Checks the small value types and parsers that rendering relies on: colour strings, rectangle
 * intersection, window-size strings and image sizes read from files. The first three are
 * table-driven: a case struct pairs input with the expected result, PrintTo gives gtest a readable
 * label for it, and one TEST_P body runs on the rows, so a new case needs just a new row. The
 * Texture2D tests write a file into a temporary directory and ask for its size with no renderer
 * present. Refused text shows as an empty optional, an unreadable image as 0 by 0.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render.h"
#include "engine/sdl/sdl_renderer.h"
#include "render_test_util.h"

using namespace engine;
using render_test::TempDir;

namespace {

// An empty expected value means the text must be refused.
struct ColorCase {
    const char* text;
    std::optional<Color> expected;
};

void PrintTo(const ColorCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ParseColorTest, ParsesOrRejects) {
    const auto& c = GetParam();
    const auto got = ParseColor(c.text);
    // This has to be an ASSERT: it stops the test when one side is empty and the other is not, so
    // past the return both optionals can be dereferenced.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
    if (!got) return;
    // The tolerance absorbs float rounding but is far below one byte step, 1/255 or about 0.004,
    // so a channel that is off by one still fails.
    EXPECT_NEAR(got->r, c.expected->r, 1e-6) << c.text;
    EXPECT_NEAR(got->g, c.expected->g, 1e-6) << c.text;
    EXPECT_NEAR(got->b, c.expected->b, 1e-6) << c.text;
    EXPECT_NEAR(got->a, c.expected->a, 1e-6) << c.text;
}

// Six digits imply alpha 1, while eight carry alpha in the last pair. The rows "#00 000" and
// "#-10000" have six characters after the hash, so a length check lets them through and the
// characters themselves must be checked; a lenient number parser could take the minus sign.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseColorTest,
    ::testing::Values(ColorCase{"#000000", Color{0, 0, 0, 1}},
                      ColorCase{"#FFFFFF", Color{1, 1, 1, 1}},
                      ColorCase{"#ff8000", Color{1, 128 / 255.0f, 0, 1}},
                      ColorCase{"#Ff8000", Color{1, 128 / 255.0f, 0, 1}},
                      ColorCase{"#12345678",
                                Color{0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 0x78 / 255.0f}},
                      ColorCase{"#00000000", Color{0, 0, 0, 0}}, ColorCase{"", std::nullopt},
                      ColorCase{"#", std::nullopt}, ColorCase{"FFFFFF", std::nullopt},
                      ColorCase{"#FFF", std::nullopt}, ColorCase{"#FFFFF", std::nullopt},
                      ColorCase{"#FFFFFFF", std::nullopt}, ColorCase{"#FFFFFFFFF", std::nullopt},
                      ColorCase{"#GG0000", std::nullopt}, ColorCase{"#00 000", std::nullopt},
                      ColorCase{" #000000", std::nullopt}, ColorCase{"#-10000", std::nullopt}));

struct IntersectCase {
    RectF a, b, expected;
};

void PrintTo(const IntersectCase& c, std::ostream* os) {
    // Looping over addresses lets the body tell the first rectangle from the second, giving "(0 0
    // 10 10) with (5 5 10 10)".
    for (const RectF* r : {&c.a, &c.b}) {
        *os << (r == &c.a ? "" : " with ") << '(' << r->x << ' ' << r->y << ' ' << r->w << ' '
            << r->h << ')';
    }
}

class IntersectTest : public ::testing::TestWithParam<IntersectCase> {};

TEST_P(IntersectTest, IsSymmetricAndExact) {
    const auto& c = GetParam();
    EXPECT_EQ(c.a.Intersect(c.b), c.expected);
    EXPECT_EQ(c.b.Intersect(c.a), c.expected);
}

// For the touching pair the left edge is max(0, 10) = 10 and the right edge min(10, 15) = 10, so
// the width is 0 while the height stays 5. For the disjoint pair the difference is 10 - 20 = -10,
// which must come out as 0 and not as a negative size.
INSTANTIATE_TEST_SUITE_P(
    Table, IntersectTest,
    ::testing::Values(IntersectCase{{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
                      IntersectCase{{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
                      IntersectCase{{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}},
                      // touching edges and disjoint rectangles give an empty area
                      IntersectCase{{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},
                      IntersectCase{{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, 0, 0}},
                      IntersectCase{{-5, -5, 10, 10}, {0, 0, 10, 10}, {0, 0, 5, 5}}));

struct SizeCase {
    const char* text;
    std::optional<glm::ivec2> expected;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class WindowSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WindowSizeTest, ParsesOrRejects) {
    const auto& c = GetParam();
    EXPECT_EQ(ParseWindowSize(c.text), c.expected) << c.text;
}

// The separator may be x in either case. A zero side, a sign, spaces or trailing text refuse the
// whole string, and 99999 is refused though well formed, so there is an upper limit somewhere
// below it.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowSizeTest,
    ::testing::Values(SizeCase{"540x960", glm::ivec2{540, 960}},
                      SizeCase{"1080X1920", glm::ivec2{1080, 1920}},
                      SizeCase{"1x1", glm::ivec2{1, 1}}, SizeCase{"0x960", std::nullopt},
                      SizeCase{"540x", std::nullopt}, SizeCase{"x960", std::nullopt},
                      SizeCase{"540*960", std::nullopt}, SizeCase{"-540x960", std::nullopt},
                      SizeCase{"540x960x2", std::nullopt}, SizeCase{"540 x 960", std::nullopt},
                      SizeCase{"99999x960", std::nullopt}, SizeCase{"", std::nullopt}));

TEST(Texture2DTest, ReadsPngSizeFromItsHeader) {
    TempDir dir;
    // Unequal sides make a swapped width and height fail.
    render_test::WritePng(dir / "a.png", 37, 21, 0xFF336699);
    Texture2D tex(dir / "a.png");
    EXPECT_EQ(tex.Width(), 37);
    EXPECT_EQ(tex.Height(), 21);
}

TEST(Texture2DTest, ReadsJpegSize) {
    TempDir dir;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 30, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(s, nullptr, 0x00808080);
    ASSERT_EQ(IMG_SaveJPG(s, (dir / "a.jpg").c_str(), 80), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    Texture2D tex(dir / "a.jpg");
    EXPECT_EQ(tex.Width(), 48);
    EXPECT_EQ(tex.Height(), 30);
}

TEST(Texture2DTest, MissingOrGarbageFileIsZeroByZero) {
    TempDir dir;
    {
        // The inner scope closes the stream, so the bytes are in the file before a texture reads
        // it.
        std::ofstream out(dir / "junk.png", std::ios::binary);
        out << "this is not an image at all";
    }
    for (const auto& path : {dir / "missing.png", dir / "junk.png"}) {
        Texture2D tex(path);
        EXPECT_EQ(tex.Width(), 0) << path;
        EXPECT_EQ(tex.Height(), 0) << path;
    }
}

TEST(Texture2DTest, TruncatedPngIsZeroByZero) {
    TempDir dir;
    render_test::WritePng(dir / "a.png", 8, 8, 0xFFFFFFFF);
    std::string bytes;
    {
        std::ifstream in(dir / "a.png", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    {
        std::ofstream out(dir / "cut.png", std::ios::binary);
        // 14 bytes are the 8 of the signature, 4 of the chunk length and 2 of the 4 type letters.
        // The width field starts at offset 16, so no size can be read.
        out.write(bytes.data(), 14);  // signature and part of the first chunk only
    }
    Texture2D tex(dir / "cut.png");
    EXPECT_EQ(tex.Width(), 0);
    EXPECT_EQ(tex.Height(), 0);
}

}  // namespace
