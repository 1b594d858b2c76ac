// Per-frame cost of the SDL renderer against raw SDL drawing the same quads, both with the
// software renderer on a 1080x1920 offscreen frame in this process. The screen is a
// catalogue-like page: a header image and ten cards, each a rounded panel, an icon and two
// text labels (41 draws). Compare BM_EngineFrame with BM_RawSdlFrame (median of repetitions):
//   build/<dir>/bench/render_frame --benchmark_repetitions=10 --benchmark_report_aggregates_only
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "alloc_counter.h"
#include "engine/render.h"
#include "engine/sdl/sdl_renderer.h"

using namespace engine;

namespace {

// Draws one fixed page in two ways: EngineScreen through the engine's renderer, RawScreen by
// direct SDL calls. Both take geometry and texts from Cards and pictures from the PNG files that
// Files makes once per process, so they draw the same content. Each screen prepares its draw lists
// or textures in the constructor, and Frame replays them. The benchmarks run three untimed frames
// first so that work done once is not measured.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kCards = 10;
constexpr float kRadius = 24;
// The shipped font, found from this file's place in the source tree.
const std::string kFontPath =
    (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets/fonts/DejaVuSans.ttf")
        .string();
// Points into kFontPath, which must stay above this line, since globals in one file are
// initialised in order, and must not change.
const char* kFont = kFontPath.c_str();

// The process id keeps two runs at the same time from sharing files.
std::string TempPng(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("render-bench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// A 64x64 opaque header texture and a 128x128 round icon with soft alpha.
struct Images {
    std::string header = TempPng("header.png");
    std::string icon = TempPng("icon.png");
    Images() {
        SDL_Surface* h = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(h, nullptr, 0xFFFFFFFF);
        IMG_SavePNG(h, header.c_str());
        SDL_FreeSurface(h);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 128; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < 128; ++x) {
                const float d = std::hypot(x - 63.5f, y - 63.5f);
                // The edge fades over one pixel: full alpha up to 63 from the centre, 0.5 at 63.5
                // (stored as 127), none from 64.
                const float a = std::clamp(64.0f - d, 0.0f, 1.0f);
                row[x] = (static_cast<Uint32>(a * 255) << 24) |
                         static_cast<Uint32>((x * 2) << 16 | (y * 2) << 8 | 0x80);
            }
        }
        IMG_SavePNG(s, icon.c_str());
        SDL_FreeSurface(s);
    }
    ~Images() {
        std::filesystem::remove(header);
        std::filesystem::remove(icon);
    }
};

struct Label {
    std::string text;
    int size;
    RectF dest;
    Color color;
};

struct Card {
    RectF panel;
    RectF icon;
    Label title;
    Label subtitle;
};

const RectF kHeaderRect{0, 0, kWidth, 220};
const Color kHeaderTint{0.16f, 0.44f, 0.86f, 1};
const Color kClearColor{0.93f, 0.94f, 0.96f, 1};

// Cards are 150 high at steps of 165, leaving gaps of 15; the tenth starts at 1745 and ends at
// 1895, inside the 1920 frame.
std::vector<Card> Cards() {
    std::vector<Card> cards;
    for (int i = 0; i < kCards; ++i) {
        const float y = 260.0f + 165.0f * static_cast<float>(i);
        cards.push_back({{40, y, 1000, 150},
                         {60, y + 15, 120, 120},
                         {"Дополнение №" + std::to_string(i + 1) + " — Super Pack",
                          44,
                          {200, y + 20, 800, 56},
                          {0.12f, 0.12f, 0.12f, 1}},
                         {"Скачано " + std::to_string(12345 + i * 1111) + " раз · 4.8 ★",
                          32,
                          {200, y + 84, 800, 44},
                          {0.45f, 0.45f, 0.45f, 1}}});
    }
    return cards;
}

// Clamping comes first so that values outside 0..1 do not wrap in the cast; 0.93 gives 237.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Rounds both edges and takes the size from them, so rectangles that share an edge still meet in
// pixels. x 0.4 with w 1.2 ends at 1.6 and gives width 2, where rounding w alone would give 1.
SDL_Rect Snap(const RectF& r) {
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    return {x0, y0, static_cast<int>(std::lround(r.x + r.w)) - x0,
            static_cast<int>(std::lround(r.y + r.h)) - y0};
}

// ---- the engine renderer ----

struct EngineScreen {
    std::unique_ptr<SdlRenderer> renderer;
    std::shared_ptr<Texture2D> headerTex, iconTex;
    // The draw lists keep the addresses of header, icon and font, so a screen must stay where it
    // was built.
    Sprite header, icon;
    Font font{kFont};
    std::vector<ImageDraw> images;
    std::vector<TextDraw> texts;
    // Draw order: header, then per card panel, icon, title, subtitle.
    explicit EngineScreen(const Images& files) {
        VideoOptions options;
        options.headless = true;
        options.windowSize = {kWidth, kHeight};
        renderer = CreateSdlRenderer(options);
        headerTex = std::make_shared<Texture2D>(files.header);
        iconTex = std::make_shared<Texture2D>(files.icon);
        header.texture = headerTex;
        icon.texture = iconTex;
        // Frame depends on this order: the header is images[0], card i has its panel at 1 + 2i,
        // icon at 2 + 2i and texts at 2i and 2i + 1. Card 3 uses images 7 and 8, texts 6 and 7.
        images.push_back({&header, kHeaderRect, kHeaderTint});
        for (const Card& c : Cards()) {
            ImageDraw panel;
            panel.dest = c.panel;
            panel.cornerRadius = kRadius;
            images.push_back(panel);
            ImageDraw iconDraw;
            iconDraw.sprite = &icon;
            iconDraw.dest = c.icon;
            images.push_back(iconDraw);
            for (const Label* l : {&c.title, &c.subtitle}) {
                TextDraw t;
                t.font = &font;
                t.text = l->text;
                t.size = l->size;
                t.color = l->color;
                t.dest = l->dest;
                texts.push_back(t);
            }
        }
    }
    void Frame() {
        renderer->BeginFrame(kClearColor);
        renderer->DrawImage(images[0]);
        for (int i = 0; i < kCards; ++i) {
            renderer->DrawImage(images[1 + i * 2]);
            renderer->DrawImage(images[2 + i * 2]);
            renderer->DrawText(texts[i * 2]);
            renderer->DrawText(texts[i * 2 + 1]);
        }
        renderer->EndFrame();
    }
};

// ---- raw SDL: the same quads, set up by hand ----

struct RawScreen {
    // dst has the rasterised size of the text, so it is copied unscaled; clip is the label's box
    // and cuts off what runs past it. The screen's destructor frees tex.
    struct Text {
        SDL_Texture* tex;
        SDL_Rect dst;
        SDL_Rect clip;
        Color color;
    };
    struct Panel {
        SDL_Rect rect;
    };
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* header = nullptr;
    SDL_Texture* icon = nullptr;
    SDL_Texture* corner = nullptr;
    int radius = static_cast<int>(kRadius);
    bool opaqueFills = false;  // the engine's choice: opaque rectangles without blending
    std::vector<Panel> panels;
    std::vector<SDL_Rect> icons;
    std::vector<Text> texts;

    // TTF must be started before fonts open, and the renderer must exist before any texture. Fonts
    // are needed only here, since Frame draws finished text textures.
    RawScreen(const Images& files, bool opaque) : opaqueFills(opaque) {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        TTF_Init();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        header = Load(files.header);
        icon = Load(files.icon);
        corner = Corner(radius);
        TTF_Font* font44 = TTF_OpenFont(kFont, 44);
        TTF_Font* font32 = TTF_OpenFont(kFont, 32);
        for (const Card& c : Cards()) {
            panels.push_back({Snap(c.panel)});
            icons.push_back(Snap(c.icon));
            for (const Label* l : {&c.title, &c.subtitle}) {
                // Text is rasterised in white because Tint multiplies: white times the label's
                // colour is that colour. A size other than 44 uses the 32 font.
                SDL_Surface* s = TTF_RenderUTF8_Blended(l->size == 44 ? font44 : font32,
                                                        l->text.c_str(), {255, 255, 255, 255});
                SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                texts.push_back({t,
                                 {static_cast<int>(std::lround(l->dest.x)),
                                  static_cast<int>(std::lround(l->dest.y)), s->w, s->h},
                                 Snap(l->dest),
                                 l->color});
                SDL_FreeSurface(s);
            }
        }
        TTF_CloseFont(font44);
        TTF_CloseFont(font32);
    }
    // Textures go before their renderer, and the renderer before the surface it draws into. SDL
    // counts subsystem starts, so video stays up while another owner still holds it.
    ~RawScreen() {
        for (auto& t : texts) SDL_DestroyTexture(t.tex);
        SDL_DestroyTexture(header);
        SDL_DestroyTexture(icon);
        SDL_DestroyTexture(corner);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Linear scaling matters as neither picture is drawn at its own size: the 64x64 header fills
    // 1080x220 and the 128x128 icon 120x120.
    SDL_Texture* Load(const std::string& path) {
        SDL_Surface* s = IMG_Load(path.c_str());
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }
    // Makes one white disc, 48x48 for radius 24, whose four quarters serve as the panel's corners.
    SDL_Texture* Corner(int r) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, 2 * r, 2 * r, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 2 * r; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < 2 * r; ++x) {
                // Measured from pixel centres, which keeps the disc symmetric. Pixel (0, 0) is at
                // (-23.5, -23.5): 1104.5 > 576, outside; pixel (23, 0) gives 552.5, inside.
                // Outside pixels are white with zero alpha.
                const float dx = x + 0.5f - r, dy = y + 0.5f - r;
                row[x] = dx * dx + dy * dy <= float(r * r) ? 0xFFFFFFFFu : 0x00FFFFFFu;
            }
        }
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }
    // The modulation stays on the texture until changed, so each user sets it before copying.
    void Tint(SDL_Texture* t, Color c) {
        SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
        SDL_SetTextureAlphaMod(t, Byte(c.a));
    }
    void Frame() {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, Byte(kClearColor.r), Byte(kClearColor.g),
                               Byte(kClearColor.b), 255);
        SDL_RenderClear(renderer);
        Tint(header, kHeaderTint);
        const SDL_Rect headerDst = Snap(kHeaderRect);
        SDL_RenderCopy(renderer, header, nullptr, &headerDst);
        const int r = radius;
        for (int i = 0; i < kCards; ++i) {
            // The card before left its subtitle's clip set, which would cut this panel.
            SDL_RenderSetClipRect(renderer, nullptr);
            const SDL_Rect& p = panels[i].rect;
            SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
            Tint(corner, Color::White());
            // Left edge of the right corner tiles and top edge of the lower ones: card 0 at (40,
            // 260), 1000x150, gives x1 = 1016 and y1 = 386.
            const int x1 = p.x + p.w - r, y1 = p.y + p.h - r;
            const SDL_Rect src[4] = {{0, 0, r, r}, {r, 0, r, r}, {0, r, r, r}, {r, r, r, r}};
            const SDL_Rect dst[4] = {
                {p.x, p.y, r, r}, {x1, p.y, r, r}, {p.x, y1, r, r}, {x1, y1, r, r}};
            for (int k = 0; k < 4; ++k) SDL_RenderCopy(renderer, corner, &src[k], &dst[k]);
            // A full-height middle and two side strips fill what the corners leave, without
            // overlap: for card 0, 952x150 at x 64, and 24x102 on each side from y 284.
            const SDL_Rect bands[3] = {{p.x + r, p.y, p.w - 2 * r, p.h},
                                       {p.x, p.y + r, r, p.h - 2 * r},
                                       {x1, p.y + r, r, p.h - 2 * r}};
            // The fill colour has full alpha, so the picture is the same either way and only the
            // cost of blending differs. The mode is put back afterwards so that each frame starts
            // in the same state.
            if (opaqueFills) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_RenderFillRects(renderer, bands, 3);
            if (opaqueFills) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            Tint(icon, Color::White());
            SDL_Rect srcIcon{0, 0, 128, 128};
            SDL_RenderCopy(renderer, icon, &srcIcon, &icons[i]);
            for (int k = 0; k < 2; ++k) {
                Text& t = texts[i * 2 + k];
                SDL_RenderSetClipRect(renderer, &t.clip);
                Tint(t.tex, t.color);
                SDL_RenderCopy(renderer, t.tex, nullptr, &t.dst);
            }
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderPresent(renderer);
    }
};

// Made on first use and kept until exit, when the destructor removes the PNG files; the benchmarks
// share them.
Images& Files() {
    static Images files;
    return files;
}

void BM_EngineFrame(benchmark::State& state) {
    EngineScreen screen(Files());
    for (int i = 0; i < 3; ++i) screen.Frame();  // textures and text made here
    // Baselines taken after the warm-up, so the counters show only what came after it; 0 means all
    // was reused.
    const auto textures = screen.renderer->TextureCreations();
    const auto texts = screen.renderer->TextRasterizations();
    const auto allocs = alloc_counter::Allocations();
    for (auto _ : state) screen.Frame();
    const double n = static_cast<double>(state.iterations());
    state.counters["text_rasterisations/frame"] =
        static_cast<double>(screen.renderer->TextRasterizations() - texts) / n;
    state.counters["texture_creations/frame"] =
        static_cast<double>(screen.renderer->TextureCreations() - textures) / n;
    state.counters["allocs/frame"] = static_cast<double>(alloc_counter::Allocations() - allocs) / n;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Raw SDL doing the same work as the engine (opaque fills unblended): the yardstick for the
// engine's own overhead. range(0) == 0 blends every fill, as naive SDL code would.
void BM_RawSdlFrame(benchmark::State& state) {
    // The engine renderer owns SDL's start-up; keep one alive so both run under the same init.
    EngineScreen owner(Files());
    RawScreen screen(Files(), state.range(0) != 0);
    for (int i = 0; i < 3; ++i) screen.Frame();
    for (auto _ : state) screen.Frame();
}
// The run with 1 is the one to hold against BM_EngineFrame; 0 shows what blending the panel bands
// adds.
BENCHMARK(BM_RawSdlFrame)
    ->ArgName("opaque_fills")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What a changed label costs: one rasterisation and texture per frame.
void BM_EngineFrameOneChangingLabel(benchmark::State& state) {
    EngineScreen screen(Files());
    for (int i = 0; i < 3; ++i) screen.Frame();
    int counter = 0;
    for (auto _ : state) {
        // The number differs from the frame before, so the first card's title is new each time
        // while the other 19 labels stay. The wrap at 100000 keeps it to five digits.
        screen.texts[0].text = "Загрузка " + std::to_string(counter++ % 100000) + "%";
        screen.Frame();
    }
}
BENCHMARK(BM_EngineFrameOneChangingLabel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
