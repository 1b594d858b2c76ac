#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <string>

#include "engine/sdl/text_cache.h"
#include "render_test_util.h"

using engine::HAlign;
using engine::sdl::TextCache;

namespace {

struct Case {
    const char* what;
    std::string text;
    int wrap;
};

// A text too large for one texture (a key of tens of thousands of characters) is rasterised
// no larger than a texture, from its beginning, and still placed by its whole size.
TEST(TextCache, ATextLargerThanATextureKeepsItsBeginningAndItsSize) {
    ASSERT_EQ(TTF_Init(), 0);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    const std::string font = render_test::FontPath();
    for (const Case& c : {Case{"a long word, wrapped", std::string(60000, 'x'), 300},
                          Case{"a long line, not wrapped", std::string(30000, 'x'), 0}}) {
        TextCache cache;
        std::uint64_t creations = 0;
        const glm::vec2 whole = cache.Measure(font, 20, c.wrap, c.text);
        const auto& e = cache.Get(renderer, font, 20, c.wrap, HAlign::Left, c.text, 0, creations);
        ASSERT_NE(e.texture, nullptr) << c.what;
        EXPECT_LE(e.textureW, 16384) << c.what;
        EXPECT_LE(e.textureH, 16384) << c.what;
        EXPECT_GT(std::max(e.textureW, e.textureH), 15000) << c.what;
        EXPECT_EQ(e.w, static_cast<int>(whole.x)) << c.what;
        EXPECT_EQ(e.h, static_cast<int>(whole.y)) << c.what;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    TTF_Quit();
}

// An ordinary text is the texture, whole.
TEST(TextCache, AnOrdinaryTextIsItsTexture) {
    ASSERT_EQ(TTF_Init(), 0);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    for (const int wrap : {0, 120}) {
        TextCache cache;  // its fonts close before the font library does
        std::uint64_t creations = 0;
        const auto& e = cache.Get(renderer, render_test::FontPath(), 20, wrap, HAlign::Left,
                                  "Open the file with the game", 0, creations);
        EXPECT_EQ(e.w, e.textureW) << wrap;
        EXPECT_EQ(e.h, e.textureH) << wrap;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    TTF_Quit();
}

}  // namespace
