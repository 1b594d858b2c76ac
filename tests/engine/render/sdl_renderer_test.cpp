/*
 * Drives the SDL renderer through its public calls and checks real pixels. The fixture's Frame
 * runs a test's draws between BeginFrame and EndFrame, saves a PNG screenshot and decodes it, so
 * that pixels can be compared with the clear colour. Where pixels cannot tell, as with caching,
 * tests read the renderer's counters for textures created, texts rasterised and cache hits. Tests
 * outside the fixture build their own renderers for other sizes and modes: drawing on demand, real
 * windows with or without kept frames, and creation and teardown. SDL state is process-wide, and
 * the lifetime test expects it fully shut down once its renderer is gone, so no renderer may
 * outlive its test.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#include <fstream>

#include "engine/errors.h"
#include "engine/log.h"
#include "engine/sdl/sdl_renderer.h"
#include "render_test_util.h"

using namespace engine;
using render_test::Pixels;
using render_test::Rgba;
using render_test::TempDir;

namespace {

constexpr int kW = 320;
constexpr int kH = 200;
// The same colour as the "#102030" that Frame clears with; the two must change together, or
// untouched pixels count as drawn.
const Rgba kClear{0x10, 0x20, 0x30, 255};

// Dereferences the result unchecked, so it is meant for valid literals.
Color C(const char* hex) {
    return *ParseColor(hex);
}

// Box around every pixel that differs from the clear colour.
struct Ink {
    // The start values lose to the first pixel found, as min and max replace them at once. x1
    // stays -1 when there was none, which is what Empty tests. Both ends are inclusive.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < 0; }
};

// Scans the half-open area from x, y to x + w, y + h, which must lie inside the image. The box
// comes back in frame coordinates, not relative to that area.
Ink InkIn(const Pixels& p, int x, int y, int w, int h) {
    Ink ink;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            if (p.At(i, j) == kClear) continue;
            ink.x0 = std::min(ink.x0, i);
            ink.y0 = std::min(ink.y0, j);
            ink.x1 = std::max(ink.x1, i);
            ink.y1 = std::max(ink.y1, j);
        }
    }
    return ink;
}

class SdlRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VideoOptions options;
        options.headless = true;
        options.windowSize = {kW, kH};
        options.defaultFont = render_test::FontPath();
        renderer = CreateSdlRenderer(options);
        // The texture object exists before its file does. That works as long as the constructor
        // does not settle on the missing file and the image is read at first use.
        white = std::make_shared<Texture2D>(dir / "white.png");
        render_test::WritePng(white->Path(), 16, 16, 0xFFFFFFFF);
        whiteSprite.texture = white;
    }

    // One frame through `draw`, saved and decoded.
    std::unique_ptr<Pixels> Frame(const std::function<void()>& draw) {
        // The frame has to be ended before the save, since a screenshot shows the last finished
        // frame.
        renderer->BeginFrame(C("#102030"));
        draw();
        renderer->EndFrame();
        const std::string file = dir / ("frame" + std::to_string(shots++) + ".png");
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function has to return the image.
        EXPECT_TRUE(renderer->SaveScreenshot(file));
        auto p = std::make_unique<Pixels>(file);
        EXPECT_TRUE(p->Valid());
        return p;
    }

    void Rect(RectF dest, const char* hex, float radius = 0) {
        // With no sprite set the draw is a flat fill in the given colour.
        ImageDraw d;
        d.dest = dest;
        d.color = C(hex);
        d.cornerRadius = radius;
        renderer->DrawImage(d);
    }

    void Text(const std::string& text, RectF dest, HAlign h = HAlign::Left, VAlign v = VAlign::Top,
              bool wrap = true, int size = 20) {
        TextDraw t;
        t.font = &font;
        t.text = text;
        t.size = size;
        t.color = Color::White();
        t.dest = dest;
        t.halign = h;
        t.valign = v;
        t.wrap = wrap;
        renderer->DrawText(t);
    }

    TempDir dir;
    std::unique_ptr<SdlRenderer> renderer;
    Font font{render_test::FontPath()};
    std::shared_ptr<Texture2D> white;
    Sprite whiteSprite;
    // Gives the screenshots of one test different names, so a later frame does not overwrite an
    // earlier one.
    int shots = 0;
};

TEST_F(SdlRendererTest, HeadlessFrameHasTheRequestedSize) {
    EXPECT_TRUE(renderer->Headless());
    EXPECT_EQ(renderer->OutputSize(), glm::ivec2(kW, kH));
    EXPECT_EQ(renderer->NativeWindow(), nullptr);
}

// The offscreen frame lies on pages of its own, rounded up to huge pages: every size, on
// either side of a huge page's bytes, clears and draws up to its last row and column, and a
// second renderer after the first one's frame went starts cleared too.
TEST(SdlRendererFrameTest, EverySizeDrawsToItsLastPixel) {
    struct Case {
        const char* name;
        int w, h;
    };
    // At four bytes a pixel 512x1024 is 2,097,152 bytes, exactly 2 MiB, and one more row adds 2048
    // bytes, which forces a second huge page.
    const Case cases[] = {
        {"one pixel", 1, 1},
        {"odd sizes", 3, 5},
        {"exactly one huge page", 512, 1024},
        {"one row over a huge page", 512, 1025},
        {"the default window", 540, 960},
        {"a tall phone", 1080, 2400},
    };
    TempDir dir;
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
            VideoOptions options;
            options.headless = true;
            options.windowSize = {c.w, c.h};
            options.defaultFont = render_test::FontPath();
            auto renderer = CreateSdlRenderer(options);
            ASSERT_EQ(renderer->OutputSize(), glm::ivec2(c.w, c.h));
            renderer->BeginFrame(C("#102030"));
            ImageDraw corner;
            // A single pixel in the last column and row, the place a frame buffer that is too
            // small would lose first.
            corner.dest = {static_cast<float>(c.w - 1), static_cast<float>(c.h - 1), 1, 1};
            corner.color = C("#FF0000");
            renderer->DrawImage(corner);
            renderer->EndFrame();
            const std::string file =
                dir / ("frame" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png");
            ASSERT_TRUE(renderer->SaveScreenshot(file));
            const Pixels p(file);
            ASSERT_TRUE(p.Valid());
            // The sizes are asserted before pixels are read at positions computed from them.
            ASSERT_EQ(p.Width(), c.w);
            ASSERT_EQ(p.Height(), c.h);
            EXPECT_EQ(p.At(c.w - 1, c.h - 1), (Rgba{255, 0, 0, 255}));
            // Exactly one differing pixel means that the red one landed and that the clear reached
            // the rest of the frame.
            EXPECT_EQ(p.CountDifferent(0, 0, c.w, c.h, kClear), 1);
        }
    }
}
TEST_F(SdlRendererTest, QuadsAndTextLandWhereTheyWereDrawn) {
    auto p = Frame([&] {
        Rect({10, 10, 60, 40}, "#FF0000");
        Rect({100, 10, 80, 60}, "#00FF00", 20);
        ImageDraw tinted;
        tinted.sprite = &whiteSprite;
        tinted.dest = {200, 10, 40, 40};
        tinted.color = C("#0000FF");
        renderer->DrawImage(tinted);
        Text("Привет, world", {10, 120, 300, 40});
    });
    ASSERT_EQ(p->Width(), kW);
    ASSERT_EQ(p->Height(), kH);
    EXPECT_EQ(p->At(40, 30), (Rgba{255, 0, 0, 255}));
    // The rectangle covers columns 10 to 69: 9 is just before it and 70 = 10 + 60 is the first one
    // after, so its right edge is exclusive.
    EXPECT_EQ(p->At(9, 30), kClear);
    EXPECT_EQ(p->At(70, 30), kClear);
    // Rounded: the centre and the middle of an edge are filled, the very corner is not.
    EXPECT_EQ(p->At(140, 40), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(p->At(100, 40), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(p->At(100, 10), kClear);
    EXPECT_EQ(p->At(179, 69), kClear);
    // The white texture takes the tint exactly.
    EXPECT_EQ(p->At(220, 30), (Rgba{0, 0, 255, 255}));
    // Text: ink inside its rectangle, none below it.
    EXPECT_GT(p->CountDifferent(10, 120, 300, 40, kClear), 100);
    EXPECT_EQ(p->CountDifferent(0, 165, kW, kH - 165, kClear), 0);
}

TEST_F(SdlRendererTest, TranslucentColourBlendsOverWhatIsBelow) {
    auto p = Frame([&] {
        Rect({0, 0, 100, 100}, "#000000");
        Rect({0, 0, 100, 100}, "#FFFFFF80");
    });
    const Rgba c = p->At(50, 50);
    // Alpha 0x80 is 128, so white over black gives 255 * 128 / 255 = 128. The slack of 2 allows
    // for rounding in the blend.
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_NEAR(c.g, 128, 2);
    EXPECT_NEAR(c.b, 128, 2);
}

TEST_F(SdlRendererTest, FillAmountCropsFromTheLeft) {
    auto p = Frame([&] {
        for (int i = 0; i < 2; ++i) {
            ImageDraw d;
            // The first pass draws a sprite and the second a rounded flat fill, so cropping is
            // checked on both kinds of image.
            d.sprite = i == 0 ? &whiteSprite : nullptr;
            d.dest = {10, 10.0f + 50.0f * i, 200, 20};
            d.color = C("#FFFFFF");
            d.fillAmount = 0.25f;
            d.cornerRadius = i == 1 ? 6.0f : 0.0f;
            renderer->DrawImage(d);
        }
    });
    // A quarter of 200 is 50, so columns 10 to 59 are filled. Rows 20 and 70 run through the
    // middle of the two bars, clear of the rounded corners, and column 60 is left unchecked to
    // allow for edge rounding.
    for (int row : {20, 70}) {
        EXPECT_EQ(p->At(30, row), (Rgba{255, 255, 255, 255})) << row;
        EXPECT_EQ(p->At(59, row), (Rgba{255, 255, 255, 255})) << row;
        EXPECT_EQ(p->At(61, row), kClear) << row;
        EXPECT_EQ(p->At(150, row), kClear) << row;
    }
}

TEST_F(SdlRendererTest, ZeroFillOrZeroAlphaDrawsNothing) {
    auto p = Frame([&] {
        // Two separate reasons to draw nothing: a sprite with no fill, and a flat rectangle with
        // full fill but zero alpha.
        ImageDraw d;
        d.sprite = &whiteSprite;
        d.dest = {0, 0, 100, 100};
        d.fillAmount = 0;
        renderer->DrawImage(d);
        Rect({0, 0, 100, 100}, "#FFFFFF00");
    });
    EXPECT_EQ(p->CountDifferent(0, 0, kW, kH, kClear), 0);
}

TEST_F(SdlRendererTest, PreserveAspectFitsAndCentres) {
    auto wide = std::make_shared<Texture2D>(dir / "wide.png");
    render_test::WritePng(wide->Path(), 32, 16, 0xFFFFFFFF);
    Sprite sprite;
    sprite.texture = wide;
    auto p = Frame([&] {
        ImageDraw d;
        d.sprite = &sprite;
        d.dest = {10, 10, 100, 100};
        // The scale is the smaller of 100/32 and 100/16, so 3.125. That makes the image 100x50,
        // and the spare 50 rows are split evenly, which puts its top at 10 + 25 = 35.
        d.preserveAspect = true;
        renderer->DrawImage(d);
    });
    // 2:1 into a square: 100x50 centred vertically (rows 35..84).
    EXPECT_EQ(p->At(60, 30), kClear);
    EXPECT_EQ(p->At(60, 36), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(p->At(60, 83), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(p->At(60, 90), kClear);
    EXPECT_EQ(p->At(11, 60), (Rgba{255, 255, 255, 255}));
}

TEST_F(SdlRendererTest, NineSliceKeepsBordersAndStretchesTheCentre) {
    // 30x30: a 10 px red frame around a blue centre.
    const std::string path = dir / "frame.png";
    {
        // The fills below write raw 32-bit values, so the format fixes the byte order as alpha,
        // red, green, blue.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xFFFF0000);
        SDL_Rect centre{10, 10, 10, 10};
        SDL_FillRect(s, &centre, 0xFF0000FF);
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
    }
    Sprite sprite;
    sprite.texture = std::make_shared<Texture2D>(path);
    sprite.border = {10, 10, 10, 10};
    auto p = Frame([&] {
        ImageDraw d;
        d.sprite = &sprite;
        // The target covers columns 20 to 219. With 10 px borders the centre runs from 30 to 209,
        // so the probes at 31 and 208 sit one pixel inside it. Plain stretching would widen the
        // border to about 67 px and turn both red.
        d.dest = {20, 20, 200, 100};
        d.sliced = true;
        renderer->DrawImage(d);
    });
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    EXPECT_EQ(p->At(25, 70), red);   // left border stays 10 px wide
    EXPECT_EQ(p->At(31, 70), blue);  // centre starts right after it
    EXPECT_EQ(p->At(208, 70), blue);
    EXPECT_EQ(p->At(215, 70), red);   // right border
    EXPECT_EQ(p->At(120, 25), red);   // top border stretched along
    EXPECT_EQ(p->At(120, 115), red);  // bottom border
    EXPECT_EQ(p->At(120, 70), blue);
}

TEST_F(SdlRendererTest, ClipLimitsImagesAndText) {
    auto p = Frame([&] {
        ImageDraw d;
        d.sprite = &whiteSprite;
        d.dest = {0, 0, 200, 50};
        // Covers columns 50 to 99 of a 200 px wide image, so a strip on either side has to stay
        // clear.
        d.clip = RectF{50, 0, 50, 50};
        renderer->DrawImage(d);
        // A long line in a small box: cut at the box, whatever the wrapping.
        Text("Широкий текст не помещается", {10, 100, 60, 24}, HAlign::Left, VAlign::Top, false);
        // An empty clip hides everything (SDL alone would read it as no clip).
        ImageDraw hidden = d;
        // Copied from the first draw, so it still has its sprite and differs in place and clip; an
        // empty result is therefore down to the clip.
        hidden.dest = {0, 150, 100, 40};
        hidden.clip = RectF{0, 150, 0, 40};
        renderer->DrawImage(hidden);
    });
    EXPECT_EQ(p->CountDifferent(0, 0, 50, 50, kClear), 0);
    EXPECT_EQ(p->CountDifferent(50, 0, 50, 50, kClear), 50 * 50);
    EXPECT_EQ(p->CountDifferent(100, 0, 100, 50, kClear), 0);
    // The scan is larger than the text box, so that spilled ink is found. It starts below the
    // image, which ends at row 49, and stops before the hidden image at row 150. The box itself
    // covers columns 10 to 69 and rows 100 to 123.
    const Ink ink = InkIn(*p, 0, 60, kW, 90);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.x0, 10);
    EXPECT_LE(ink.x1, 69);
    EXPECT_GE(ink.y0, 100);
    EXPECT_LE(ink.y1, 123);
    EXPECT_EQ(p->CountDifferent(0, 150, kW, 50, kClear), 0);
}

TEST_F(SdlRendererTest, TextOutsideItsClipIsNotRasterised) {
    TextDraw t;
    t.font = &font;
    t.text = "Строка за краем списка";
    t.dest = {0, 500, 200, 30};
    t.clip = RectF{0, 0, kW, kH};  // a scroll view's viewport; the row is below it
    renderer->BeginFrame(Color::Black());
    renderer->DrawText(t);
    t.clip.reset();
    // Clears the other condition first: this draw has no clip, and its zero width alone must make
    // the renderer skip it.
    t.dest = {0, 0, 0, 30};  // collapsed to nothing
    renderer->DrawText(t);
    renderer->EndFrame();
    // The counter is checked instead of pixels, because text drawn out of sight would look the
    // same and still cost a rasterisation.
    EXPECT_EQ(renderer->TextRasterizations(), 0u);
}

TEST_F(SdlRendererTest, AlignmentPlacesTheTextBlock) {
    struct Case {
        HAlign h;
        VAlign v;
    };
    for (const Case c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Middle},
                         Case{HAlign::Right, VAlign::Bottom}}) {
        SCOPED_TRACE(::testing::Message() << "h " << int(c.h) << ", v " << int(c.v));
        // Much larger than the two letters, so the three alignments put them far apart compared
        // with the tolerance used below.
        const RectF box{20, 20, 280, 160};
        auto p = Frame([&] { Text("Ok", box, c.h, c.v); });
        const Ink ink = InkIn(*p, 0, 0, kW, kH);
        ASSERT_FALSE(ink.Empty());
        const glm::vec2 size = renderer->MeasureText(&font, "Ok", 20, box.w);
        const float cx = (ink.x0 + ink.x1) / 2.0f, cy = (ink.y0 + ink.y1) / 2.0f;
        const float wantX = c.h == HAlign::Left     ? box.x + size.x / 2
                            : c.h == HAlign::Center ? box.x + box.w / 2
                                                    : box.x + box.w - size.x / 2;
        const float wantY = c.v == VAlign::Top      ? box.y + size.y / 2
                            : c.v == VAlign::Middle ? box.y + box.h / 2
                                                    : box.y + box.h - size.y / 2;
        // The ink lies somewhere inside the measured block but need not be centred in it, as
        // ascent, descent and side bearings stay empty. Its centre can therefore be off by up to
        // half the block.
        EXPECT_NEAR(cx, wantX, size.x / 2);
        EXPECT_NEAR(cy, wantY, size.y / 2);
    }
}

TEST_F(SdlRendererTest, ShippedFontCoversCyrillicAndLatin) {
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        // Opens the fonts through SDL_ttf directly. That needs the library started, which the
        // fixture's renderer has done, though this test draws nothing.
        TTF_Font* f = TTF_OpenFont(render_test::FontPath(file).c_str(), 20);
        ASSERT_NE(f, nullptr) << file;
        for (Uint32 ch = 0x410; ch <= 0x44F; ++ch) {  // А..я
            EXPECT_TRUE(TTF_GlyphIsProvided32(f, ch)) << file << " U+" << std::hex << ch;
        }
        // Ё and ё lie outside the А..я range and need their own check.
        for (Uint32 ch : {0x401u, 0x451u}) EXPECT_TRUE(TTF_GlyphIsProvided32(f, ch)) << file;
        for (Uint32 ch = 0x20; ch < 0x7F; ++ch) EXPECT_TRUE(TTF_GlyphIsProvided32(f, ch)) << file;
        TTF_CloseFont(f);
    }
}

TEST_F(SdlRendererTest, WrappedTextFitsTheWidthAndMeasuresWhatIsDrawn) {
    const std::string text = "Скачайте дополнение и установите его в игру. Download it now.";
    const float width = 150;
    // A width of 0 turns wrapping off, so this measures the text as a single line.
    const glm::vec2 oneLine = renderer->MeasureText(&font, text, 20, 0);
    const glm::vec2 wrapped = renderer->MeasureText(&font, text, 20, width);
    EXPECT_GT(oneLine.x, width);
    EXPECT_LE(wrapped.x, width);
    // The text takes three lines or more, so the width limit is tested on several breaks and not
    // just one.
    EXPECT_GE(wrapped.y, oneLine.y * 3);
    const auto before = renderer->TextRasterizations();
    EXPECT_EQ(before, 0u) << "measuring must not rasterise";

    auto p = Frame([&] { Text(text, {10, 10, width, 180}); });
    const Ink ink = InkIn(*p, 0, 0, kW, kH);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.x0, 10);
    EXPECT_LE(ink.x1, 10 + width);
    // The box starts at row 10, so the offset is taken off before comparing with the measured
    // height. Ink lower than that would mean that measuring and drawing break the lines
    // differently.
    EXPECT_LE(ink.y1 - 10, wrapped.y);
    // Most of the measured height carries ink (the last line's descent may stay empty).
    EXPECT_GE(ink.y1 - 10, wrapped.y * 0.75f);
}

TEST_F(SdlRendererTest, WordLongerThanTheLineIsBrokenBetweenCharacters) {
    const std::string word = "Длинноесловобезпробелов";
    const glm::vec2 wrapped = renderer->MeasureText(&font, word, 20, 60);
    EXPECT_LE(wrapped.x, 60);
    // There is no space to break at, so a height of more than two lines shows that the breaks fall
    // inside the word.
    EXPECT_GT(wrapped.y, renderer->MeasureText(&font, word, 20, 0).y * 2);
}

TEST_F(SdlRendererTest, LineBreaksCountEvenWithoutWrapping) {
    const glm::vec2 one = renderer->MeasureText(&font, "a", 20, 0);
    const glm::vec2 three = renderer->MeasureText(&font, "a\nb\nc", 20, 0);
    // The block is as wide as its widest line, which here is b.
    EXPECT_EQ(three.x, renderer->MeasureText(&font, "b", 20, 0).x);
    // A factor of 2.5 and not 3, since line spacing need not equal the height of a single measured
    // line.
    EXPECT_GT(three.y, one.y * 2.5f);
    EXPECT_EQ(renderer->MeasureText(&font, "", 20, 0), glm::vec2(0, 0));
}

TEST_F(SdlRendererTest, SteadyScreenCreatesNothingPerFrame) {
    auto draw = [&] {
        // A rounded rectangle needs a corner mask texture, while a square flat one would not add
        // to the count.
        Rect({0, 0, 50, 50}, "#FF0000", 8);
        ImageDraw d;
        d.sprite = &whiteSprite;
        d.dest = {60, 0, 50, 50};
        renderer->DrawImage(d);
        for (int i = 0; i < 5; ++i) {
            Text("Метка " + std::to_string(i), {0, 60.0f + 25 * i, 200, 25});
        }
    };
    // The first frame fills the caches, and its counts are the baseline for the ten frames that
    // follow.
    renderer->BeginFrame(Color::Black());
    draw();
    renderer->EndFrame();
    const auto textures = renderer->TextureCreations();
    const auto texts = renderer->TextRasterizations();
    EXPECT_EQ(texts, 5u);
    EXPECT_EQ(textures, 7u);  // the image, one corner mask, five labels
    const auto hits = renderer->TextCacheHits();
    for (int frame = 0; frame < 10; ++frame) {
        renderer->BeginFrame(Color::Black());
        draw();
        renderer->EndFrame();
    }
    EXPECT_EQ(renderer->TextureCreations(), textures);
    EXPECT_EQ(renderer->TextRasterizations(), texts);
    // Ten frames with five labels make 50 lookups, and they must all hit, because the
    // rasterisation count stays the same.
    EXPECT_EQ(renderer->TextCacheHits(), hits + 50);
    EXPECT_EQ(renderer->CachedTexts(), 5u);
}

struct TextChange {
    const char* what;
    std::string text;
    int size;
    float width;
    Color color;
    // Whether the change against the base draw must cost a new rasterisation.
    bool rasterises;
};

void PrintTo(const TextChange& c, std::ostream* os) {
    *os << c.what;
}

class TextCacheKeyTest : public SdlRendererTest,
                         public ::testing::WithParamInterface<TextChange> {};

TEST_P(TextCacheKeyTest, OnlyStringSizeAndWrapWidthRasteriseAgain) {
    const TextChange& c = GetParam();
    // Draws a single text in a frame of its own. The box width doubles as the wrap width.
    auto draw = [&](const std::string& text, int size, float width, Color color) {
        TextDraw t;
        t.font = &font;
        t.text = text;
        t.size = size;
        t.color = color;
        t.dest = {0, 0, width, 100};
        renderer->BeginFrame(Color::Black());
        renderer->DrawText(t);
        renderer->EndFrame();
    };
    // Puts the base text into the cache, so the second draw differs from it by what the row
    // changes. Comparing with the count taken here leaves out the first rasterisation.
    draw("Загрузка 10%", 24, 200, Color::White());
    const auto before = renderer->TextRasterizations();
    draw(c.text, c.size, c.width, c.color);
    EXPECT_EQ(renderer->TextRasterizations() - before, c.rasterises ? 1u : 0u) << c.what;
}

// The rows after the first change one property each. Colour stays out of the cache key, so a label
// that fades or is tinted can reuse its texture.
INSTANTIATE_TEST_SUITE_P(
    Table, TextCacheKeyTest,
    ::testing::Values(TextChange{"same", "Загрузка 10%", 24, 200, Color::White(), false},
                      TextChange{"colour", "Загрузка 10%", 24, 200, Color{1, 0, 0, 0.5f}, false},
                      TextChange{"string", "Загрузка 11%", 24, 200, Color::White(), true},
                      TextChange{"size", "Загрузка 10%", 25, 200, Color::White(), true},
                      TextChange{"wrap width", "Загрузка 10%", 24, 150, Color::White(), true}));

TEST_F(SdlRendererTest, TintChangesColourWithoutNewTextures) {
    TextDraw t;
    t.font = &font;
    t.text = "Цвет";
    t.size = 40;
    t.dest = {0, 0, kW, kH};
    std::vector<Rgba> brightest;
    for (const char* hex : {"#FF0000", "#00FF00"}) {
        t.color = C(hex);
        auto p = Frame([&] { renderer->DrawText(t); });
        Rgba best{0, 0, 0, 0};
        // Picks the brightest pixel near the start of the text, one that a stroke covers fully.
        // Clear pixels add up to 16 + 32 + 48 = 96, so a full channel of 255 wins over them.
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 120; ++x) {
                const Rgba c = p->At(x, y);
                if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
            }
        }
        brightest.push_back(best);
    }
    EXPECT_EQ(brightest[0].r, 255);
    // The limit is the clear colour's own green, 0x20, so the tint itself must add none; the limit
    // of 0x10 below is its red in the same way.
    EXPECT_LE(brightest[0].g, 0x20);
    EXPECT_EQ(brightest[1].g, 255);
    EXPECT_LE(brightest[1].r, 0x10);
    EXPECT_EQ(renderer->TextRasterizations(), 1u);
}

TEST_F(SdlRendererTest, ImagesAreCachedPerTexture) {
    auto other = std::make_shared<Texture2D>(white->Path());  // same file, another texture
    Sprite otherSprite;
    otherSprite.texture = other;
    auto draw = [&](const Sprite& s) {
        ImageDraw d;
        d.sprite = &s;
        d.dest = {0, 0, 10, 10};
        renderer->DrawImage(d);
    };
    renderer->BeginFrame(Color::Black());
    draw(whiteSprite);
    draw(whiteSprite);
    renderer->EndFrame();
    EXPECT_EQ(renderer->TextureCreations(), 1u);
    renderer->BeginFrame(Color::Black());
    draw(whiteSprite);
    draw(otherSprite);
    renderer->EndFrame();
    // The path is the same, but the count grows, so the cache goes by texture object and not by
    // file name.
    EXPECT_EQ(renderer->TextureCreations(), 2u);
    EXPECT_EQ(renderer->CachedImages(), 2u);

    // A texture nobody holds any more is let go at the next sweep.
    otherSprite.texture.reset();
    other.reset();
    // Unused entries are not dropped in every frame, so the loop runs long enough to reach a
    // sweep. The white texture is drawn throughout and must survive it without being made again.
    for (int i = 0; i < 130; ++i) {
        renderer->BeginFrame(Color::Black());
        draw(whiteSprite);
        renderer->EndFrame();
    }
    EXPECT_EQ(renderer->CachedImages(), 1u);
    EXPECT_EQ(renderer->TextureCreations(), 2u);
}

TEST_F(SdlRendererTest, UnreadableImageIsLoggedOnceAndSkipped) {
    // Installed before the first draw, because the message comes just once and would otherwise be
    // missed.
    ScopedLogSink log;
    Sprite broken;
    broken.texture = std::make_shared<Texture2D>(dir / "missing.png");
    auto p = Frame([&] {
        for (int i = 0; i < 3; ++i) {
            ImageDraw d;
            d.sprite = &broken;
            d.dest = {0, 0, 50, 50};
            renderer->DrawImage(d);
        }
    });
    // A second frame shows that the failure is remembered across frames and not just within one.
    Frame([&] {
        ImageDraw d;
        d.sprite = &broken;
        d.dest = {0, 0, 50, 50};
        renderer->DrawImage(d);
    });
    EXPECT_EQ(p->CountDifferent(0, 0, kW, kH, kClear), 0);
    EXPECT_EQ(renderer->TextureCreations(), 0u);
    const auto errors = log->Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("missing.png"), std::string::npos);
}

TEST_F(SdlRendererTest, MissingFontIsLoggedAndDrawsNothing) {
    ScopedLogSink log;
    Font missing{dir / "nope.ttf"};
    auto p = Frame([&] {
        TextDraw t;
        t.font = &missing;
        t.text = "hello";
        t.dest = {0, 0, 100, 40};
        renderer->DrawText(t);
        renderer->DrawText(t);
    });
    EXPECT_EQ(p->CountDifferent(0, 0, kW, kH, kClear), 0);
    EXPECT_EQ(renderer->MeasureText(&missing, "hello", 32, 0), glm::vec2(0, 0));
    // Two draws and one measurement with the same missing font leave a single message, so both
    // paths share the record of the failure.
    EXPECT_EQ(log->Messages(LogLevel::Error).size(), 1u);
}

TEST_F(SdlRendererTest, TextWithoutFontUsesTheDefault) {
    auto p = Frame([&] {
        TextDraw t;
        // The font pointer stays unset, so the text relies on the defaultFont that SetUp passed in
        // the options.
        t.text = "Default";
        t.dest = {0, 0, 200, 50};
        renderer->DrawText(t);
    });
    EXPECT_GT(p->CountDifferent(0, 0, 200, 50, kClear), 50);
}

TEST_F(SdlRendererTest, ScreenshotIsAPngOfTheLastFinishedFrame) {
    const std::string file = dir / "shot.png";
    // Before the first EndFrame there is no finished picture, and the call reports this by
    // returning false.
    EXPECT_FALSE(renderer->SaveScreenshot(file)) << "no frame yet";
    renderer->BeginFrame(C("#FF00FF"));
    renderer->EndFrame();
    ASSERT_TRUE(renderer->SaveScreenshot(file));
    std::ifstream in(file, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // The eight-byte PNG signature. Both strings get an explicit length, so the comparison covers
    // exactly eight bytes whatever they hold.
    EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    Pixels p(file);
    ASSERT_TRUE(p.Valid());
    EXPECT_EQ(p.Width(), kW);
    EXPECT_EQ(p.Height(), kH);
    EXPECT_EQ(p.At(kW - 1, kH - 1), (Rgba{255, 0, 255, 255}));
}

TEST_F(SdlRendererTest, ScreenshotToAnUnwritablePlaceFails) {
    ScopedLogSink log;
    renderer->BeginFrame(Color::Black());
    renderer->EndFrame();
    // Missing directories are not created for the caller; the save fails and the log names the
    // file.
    EXPECT_FALSE(renderer->SaveScreenshot(dir / "no/such/dir/shot.png"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "shot.png"));
}

TEST(SdlRendererOnDemandTest, RecordsFramesAndDrawsOnlyForAScreenshot) {
    TempDir dir;
    VideoOptions options;
    options.headless = true;
    options.windowSize = {kW, kH};
    // In this mode draw calls are recorded, and the work of textures and text waits until a
    // screenshot asks for it.
    options.renderOnDemand = true;
    auto renderer = CreateSdlRenderer(options);
    EXPECT_TRUE(renderer->RendersOnDemand());
    Font font{render_test::FontPath()};
    const std::string png = dir / "white.png";
    render_test::WritePng(png, 8, 8, 0xFFFFFFFF);
    for (int frame = 0; frame < 30; ++frame) {
        // The sprite and its texture are gone before the screenshot; the record keeps them.
        Sprite sprite;
        sprite.texture = std::make_shared<Texture2D>(png);
        renderer->BeginFrame(*ParseColor("#102030"));
        ImageDraw d;
        d.sprite = &sprite;
        // The square moves 10 px a frame, so in the last one, frame 29, it covers columns 290 to
        // 299. This tells the last frame from the earlier ones.
        d.dest = {static_cast<float>(frame * 10), 0, 10, 10};
        d.color = *ParseColor("#00FF00");
        renderer->DrawImage(d);
        TextDraw t;
        t.font = &font;
        t.text = "Кадр " + std::to_string(frame);
        t.dest = {0, 100, 300, 40};
        renderer->DrawText(t);
        renderer->EndFrame();
    }
    // Frames count as presented although none has been drawn, which the two zero counters show.
    EXPECT_EQ(renderer->FramesPresented(), 30u);
    EXPECT_EQ(renderer->TextRasterizations(), 0u);
    EXPECT_EQ(renderer->TextureCreations(), 0u);

    // A frame in progress is not what the screenshot shows.
    renderer->BeginFrame(*ParseColor("#FFFFFF"));
    ASSERT_TRUE(renderer->SaveScreenshot(dir / "shot.png"));
    Pixels p(dir / "shot.png");
    ASSERT_TRUE(p.Valid());
    EXPECT_EQ(p.At(295, 5), (Rgba{0, 255, 0, 255}));  // the last frame's square
    EXPECT_EQ(p.At(5, 5), kClear);                    // not the first frame's
    EXPECT_GT(p.CountDifferent(0, 100, 300, 40, kClear), 50);
    // Of the 30 different labels just the last frame's is rasterised; the records before it cost
    // nothing.
    EXPECT_EQ(renderer->TextRasterizations(), 1u);
    // The same finished frame again costs nothing more.
    ASSERT_TRUE(renderer->SaveScreenshot(dir / "again.png"));
    EXPECT_EQ(renderer->TextRasterizations(), 1u);
    // One texture for the image and one for the label, both made by the first screenshot and
    // reused by the second.
    EXPECT_EQ(renderer->TextureCreations(), 2u);
}

TEST(SdlRendererWindowTest, WindowedRendererKeepsFramesForScreenshots) {
    // The dummy driver gives a real window object without a display.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The driver is set before the renderer is made, because SDL reads the variable when its video
    // part starts. It stays set for the rest of the process.
    VideoOptions options;
    options.windowSize = {200, 100};
    // Without this a window is drawn directly and SaveScreenshot fails, as the test after this one
    // checks.
    options.keepFrames = true;
    auto renderer = CreateSdlRenderer(options);
    EXPECT_FALSE(renderer->Headless());
    ASSERT_NE(renderer->NativeWindow(), nullptr);
    EXPECT_EQ(renderer->OutputSize(), glm::ivec2(200, 100));
    renderer->BeginFrame(*ParseColor("#00FF00"));
    ImageDraw d;
    d.dest = {0, 0, 50, 50};
    d.color = *ParseColor("#FF0000");
    renderer->DrawImage(d);
    renderer->EndFrame();
    TempDir dir;
    ASSERT_TRUE(renderer->SaveScreenshot(dir / "w.png"));
    Pixels p(dir / "w.png");
    ASSERT_TRUE(p.Valid());
    EXPECT_EQ(p.Width(), 200);
    EXPECT_EQ(p.At(10, 10), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(p.At(150, 80), (Rgba{0, 255, 0, 255}));

    SDL_SetWindowSize(renderer->NativeWindow(), 120, 240);
    // The new size is visible at once, with no events polled in between.
    EXPECT_EQ(renderer->OutputSize(), glm::ivec2(120, 240));
    renderer->BeginFrame(*ParseColor("#0000FF"));
    renderer->EndFrame();
    ASSERT_TRUE(renderer->SaveScreenshot(dir / "w2.png"));
    Pixels q(dir / "w2.png");
    EXPECT_EQ(q.Width(), 120);
    EXPECT_EQ(q.Height(), 240);
    // Row 200 lies outside the old height of 100, so this pixel exists only if the kept frame was
    // made again at the new size.
    EXPECT_EQ(q.At(100, 200), (Rgba{0, 0, 255, 255}));
}

TEST(SdlRendererWindowTest, WithoutKeptFramesAWindowIsDrawnDirectlyAndHasNoScreenshot) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ScopedLogSink log;
    VideoOptions options;
    options.windowSize = {200, 100};
    auto renderer = CreateSdlRenderer(options);
    // Creating the renderer may itself make textures, so the count is compared with this baseline
    // and not with zero.
    const auto textures = renderer->TextureCreations();
    renderer->BeginFrame(*ParseColor("#00FF00"));
    renderer->EndFrame();
    EXPECT_EQ(renderer->TextureCreations(), textures) << "no off-screen frame is made";
    TempDir dir;
    EXPECT_FALSE(renderer->SaveScreenshot(dir / "w.png"));
    EXPECT_FALSE(log->Messages(LogLevel::Error).empty()) << "the failure is told";
}

TEST_F(SdlRendererTest, ACoveredFrameIsNotClearedFirst) {
    // Larger than the 320x200 output, so the whole frame is red and a missing clear in the next
    // one can be seen.
    Frame([&] { Rect({0, 0, 1000, 1000}, "#FF0000"); });
    // Said to be covered, but drawing only the left half: the right keeps the last frame.
    renderer->SetNextFrameCovered(true);
    // The flag is set before this call because Frame starts with BeginFrame, where the clear takes
    // place. Column 50 is outside the new 10 px strip and so shows what was there before.
    auto p = Frame([&] { Rect({0, 0, 10, 1000}, "#00FF00"); });
    EXPECT_EQ(p->At(5, 5), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(p->At(50, 5), (Rgba{255, 0, 0, 255})) << "not cleared";
    // The flag is not set again here, which shows that it holds for a single frame.
    auto q = Frame([&] { Rect({0, 0, 10, 1000}, "#00FF00"); });
    EXPECT_EQ(q->At(50, 5), (Rgba{0x10, 0x20, 0x30, 255})) << "the next frame is cleared again";
}

TEST(SdlRendererLifetimeTest, RenderersComeAndGoCleanly) {
    for (int i = 0; i < 3; ++i) {
        VideoOptions options;
        options.headless = true;
        options.windowSize = {64, 64};
        auto r = CreateSdlRenderer(options);
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        // Destroyed by hand so that the check below sees SDL after the teardown. The following
        // rounds then show that SDL can be started again from nothing.
        r.reset();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    }
}

TEST(SdlRendererLifetimeTest, BadSizeIsAnArgumentError) {
    VideoOptions options;
    options.headless = true;
    // One zero side is enough to refuse the size, even with a valid height.
    options.windowSize = {0, 10};
    EXPECT_THROW(CreateSdlRenderer(options), ArgumentError);
}

}  // namespace
