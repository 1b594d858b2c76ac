#include "engine/sdl/sdl_renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/errors.h"
#include "engine/log.h"
#include "engine/sdl/text_layout.h"

namespace engine {

namespace {

int g_liveRenderers = 0;

constexpr std::size_t kTextBudgetBytes = 64u << 20;
constexpr std::int64_t kTextIdleFrames = 1800;
constexpr std::int64_t kSweepEvery = 120;
constexpr std::size_t kMeasureCacheMax = 8192;

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Both edges rounded, so adjacent rectangles meet without seams or overlap.
SDL_Rect Snap(const RectF& r) {
    const int x0 = static_cast<int>(std::lround(r.x));
    const int y0 = static_cast<int>(std::lround(r.y));
    const int x1 = static_cast<int>(std::lround(r.x + r.w));
    const int y1 = static_cast<int>(std::lround(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Text and measurement cache key; lookups go through the view form without copying.
struct TextKeyView {
    std::string_view font;
    int size;
    int wrap;
    int align;
    std::string_view text;
};

struct TextKey {
    std::string font;
    int size;
    int wrap;
    int align;
    std::string text;
    operator TextKeyView() const { return {font, size, wrap, align, text}; }
};

struct TextKeyHash {
    using is_transparent = void;
    std::size_t operator()(const TextKeyView& k) const {
        std::size_t h = std::hash<std::string_view>{}(k.text);
        auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        mix(std::hash<std::string_view>{}(k.font));
        mix(static_cast<std::size_t>(k.size));
        mix(static_cast<std::size_t>(k.wrap) * 31u + static_cast<std::size_t>(k.align + 1));
        return h;
    }
    std::size_t operator()(const TextKey& k) const { return (*this)(TextKeyView(k)); }
};

struct TextKeyEq {
    using is_transparent = void;
    static bool Same(const TextKeyView& a, const TextKeyView& b) {
        return a.size == b.size && a.wrap == b.wrap && a.align == b.align && a.text == b.text &&
               a.font == b.font;
    }
    bool operator()(const TextKeyView& a, const TextKeyView& b) const { return Same(a, b); }
    bool operator()(const TextKey& a, const TextKeyView& b) const { return Same(a, b); }
    bool operator()(const TextKeyView& a, const TextKey& b) const { return Same(a, b); }
    bool operator()(const TextKey& a, const TextKey& b) const { return Same(a, b); }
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

}  // namespace

struct SdlRenderer::Impl {
    struct ImageEntry {
        std::weak_ptr<Texture2D> owner;  // expired: the address may now be another texture
        SDL_Texture* texture = nullptr;  // nullptr: failed to load (logged once)
        int w = 0, h = 0;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;  // nullptr: nothing visible (only line breaks)
        int w = 0, h = 0;
        std::int64_t lastUsed = 0;
        std::size_t bytes = 0;
    };

    bool headless = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // headless frame
    SDL_Texture* target = nullptr;   // windowed: the frame, kept for screenshots
    glm::ivec2 targetSize{0, 0};
    std::string defaultFont;

    std::unordered_map<const Texture2D*, ImageEntry> images;
    std::unordered_map<TextKey, TextEntry, TextKeyHash, TextKeyEq> texts;
    std::unordered_map<TextKey, glm::vec2, TextKeyHash, TextKeyEq> measures;
    std::unordered_map<FontKey, TTF_Font*, FontKeyHash> fonts;
    std::unordered_map<int, SDL_Texture*> corners;  // circle masks by radius
    std::size_t textBytes = 0;

    std::uint64_t textureCreations = 0;
    std::uint64_t textRasterizations = 0;
    std::uint64_t textHits = 0;
    std::uint64_t framesPresented = 0;
    std::int64_t frame = 0;
    bool clipOn = false;
    SDL_Rect clipRect{0, 0, 0, 0};

    // Headless on demand: frames are recorded and drawn only when a screenshot asks.
    struct Command {
        bool isText = false;
        ImageDraw image;
        Sprite sprite;  // a copy: the drawing component may be gone by the screenshot
        bool hasSprite = false;
        TextDraw text;
        std::string fontPath;
    };
    struct Recording {
        Color clear;
        std::vector<Command> commands;
        std::size_t count = 0;
        bool valid = false;
        bool drawn = false;
    };
    bool onDemand = false;
    Recording building, finished;

    void BeginNow(Color clear);
    void ImageNow(const ImageDraw& draw);
    void TextNow(const TextDraw& draw);
    void EndNow();
    Command& Next() {
        if (building.count == building.commands.size()) building.commands.emplace_back();
        return building.commands[building.count++];
    }
    void Replay() {
        BeginNow(finished.clear);
        for (std::size_t i = 0; i < finished.count; ++i) {
            const Command& c = finished.commands[i];
            if (c.isText) {
                const Font font(c.fontPath);
                TextDraw t = c.text;
                t.font = &font;
                TextNow(t);
            } else {
                ImageDraw d = c.image;
                d.sprite = c.hasSprite ? &c.sprite : nullptr;
                ImageNow(d);
            }
        }
        EndNow();
        finished.drawn = true;
    }

    ~Impl() {
        for (auto& [_, e] : images) {
            if (e.texture) SDL_DestroyTexture(e.texture);
        }
        for (auto& [_, e] : texts) {
            if (e.texture) SDL_DestroyTexture(e.texture);
        }
        for (auto& [_, t] : corners) SDL_DestroyTexture(t);
        for (auto& [_, f] : fonts) {
            if (f) TTF_CloseFont(f);
        }
        if (target) SDL_DestroyTexture(target);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
    }

    glm::ivec2 Output() const {
        if (headless) return {surface->w, surface->h};
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return {w, h};
    }

    SDL_Texture* Created(SDL_Texture* t) {
        if (t) ++textureCreations;
        return t;
    }

    // False when the effective clip is empty: the draw shows nothing.
    bool SetClip(const std::optional<RectF>& clip) {
        if (!clip) {
            if (clipOn) {
                SDL_RenderSetClipRect(renderer, nullptr);
                clipOn = false;
            }
            return true;
        }
        const SDL_Rect r = Snap(*clip);
        if (r.w <= 0 || r.h <= 0) return false;  // SDL would read an empty rect as "no clip"
        if (!clipOn || r.x != clipRect.x || r.y != clipRect.y || r.w != clipRect.w ||
            r.h != clipRect.h) {
            SDL_RenderSetClipRect(renderer, &r);
            clipRect = r;
            clipOn = true;
        }
        return true;
    }

    const ImageEntry* Image(const std::shared_ptr<Texture2D>& tex) {
        auto it = images.find(tex.get());
        if (it != images.end()) {
            if (!it->second.owner.expired()) return &it->second;
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            images.erase(it);
        }
        ImageEntry e;
        e.owner = tex;
        if (SDL_Surface* s = IMG_Load(tex->Path().c_str())) {
            e.texture = Created(SDL_CreateTextureFromSurface(renderer, s));
            e.w = s->w;
            e.h = s->h;
            SDL_FreeSurface(s);
        }
        if (e.texture) {
            SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
        } else {
            Log::Error("Image could not be loaded: " + tex->Path() + ": " + SDL_GetError());
        }
        return &images.emplace(tex.get(), std::move(e)).first->second;
    }

    TTF_Font* FontFor(const std::string& path, int size) {
        FontKey key{path, size};
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(path.c_str(), size);
        if (!f) Log::Error("Font could not be opened: " + path + ": " + TTF_GetError());
        fonts.emplace(std::move(key), f);
        return f;
    }

    SDL_Texture* Corner(int radius) {
        if (auto it = corners.find(radius); it != corners.end()) return it->second;
        const int d = radius * 2;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, d, d, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Texture* t = nullptr;
        if (s) {
            // Coverage of a circle by 4x4 supersampling: smooth edges at any radius.
            const float r = static_cast<float>(radius);
            for (int y = 0; y < d; ++y) {
                auto* row =
                    reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
                for (int x = 0; x < d; ++x) {
                    int inside = 0;
                    for (int sy = 0; sy < 4; ++sy) {
                        for (int sx = 0; sx < 4; ++sx) {
                            const float px = static_cast<float>(x) + (sx + 0.5f) / 4 - r;
                            const float py = static_cast<float>(y) + (sy + 0.5f) / 4 - r;
                            if (px * px + py * py <= r * r) ++inside;
                        }
                    }
                    const auto a = static_cast<Uint32>((inside * 255 + 8) / 16);
                    row[x] = (a << 24) | 0x00FFFFFFu;
                }
            }
            t = Created(SDL_CreateTextureFromSurface(renderer, s));
            SDL_FreeSurface(s);
        }
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        corners.emplace(radius, t);
        return t;
    }

    // Opaque fills skip blending: the result is the same and the software renderer then
    // fills memory instead of mixing every pixel.
    void FillRects(const SDL_Rect* rects, int n, Uint8 alpha) {
        if (alpha == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRects(renderer, rects, n);
        if (alpha == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }

    void FillPlain(const RectF& dest, Color c, float radius) {
        const SDL_Rect r = Snap(dest);
        if (r.w <= 0 || r.h <= 0) return;
        const int rad = std::min({static_cast<int>(std::lround(radius)), r.w / 2, r.h / 2});
        SDL_SetRenderDrawColor(renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
        SDL_Texture* corner = rad > 0 ? Corner(rad) : nullptr;
        if (!corner) {
            FillRects(&r, 1, ToByte(c.a));
            return;
        }
        SDL_SetTextureColorMod(corner, ToByte(c.r), ToByte(c.g), ToByte(c.b));
        SDL_SetTextureAlphaMod(corner, ToByte(c.a));
        const int x1 = r.x + r.w - rad, y1 = r.y + r.h - rad;
        const SDL_Rect src[4] = {
            {0, 0, rad, rad}, {rad, 0, rad, rad}, {0, rad, rad, rad}, {rad, rad, rad, rad}};
        const SDL_Rect dst[4] = {
            {r.x, r.y, rad, rad}, {x1, r.y, rad, rad}, {r.x, y1, rad, rad}, {x1, y1, rad, rad}};
        for (int i = 0; i < 4; ++i) SDL_RenderCopy(renderer, corner, &src[i], &dst[i]);
        SDL_Rect bands[3];
        int n = 0;
        if (r.w > 2 * rad) bands[n++] = {r.x + rad, r.y, r.w - 2 * rad, r.h};
        if (r.h > 2 * rad) {
            bands[n++] = {r.x, r.y + rad, rad, r.h - 2 * rad};
            bands[n++] = {x1, r.y + rad, rad, r.h - 2 * rad};
        }
        if (n) FillRects(bands, n, ToByte(c.a));
    }

    // Nine pieces: corners keep their size (shrunk only when the rect is too small),
    // edges stretch along one axis, the centre along both.
    void DrawSliced(SDL_Texture* tex, const SDL_Rect& src, const Sprite& sprite,
                    const RectF& dest) {
        const float unit = sprite.pixelsPerUnit > 0 ? 100.0f / sprite.pixelsPerUnit : 1.0f;
        const float bl = std::max(0.0f, sprite.border.x), bb = std::max(0.0f, sprite.border.y);
        const float br = std::max(0.0f, sprite.border.z), bt = std::max(0.0f, sprite.border.w);
        float dl = bl * unit, dr = br * unit, dt = bt * unit, db = bb * unit;
        if (dl + dr > dest.w && dl + dr > 0) {
            const float k = dest.w / (dl + dr);
            dl *= k;
            dr *= k;
        }
        if (dt + db > dest.h && dt + db > 0) {
            const float k = dest.h / (dt + db);
            dt *= k;
            db *= k;
        }
        const int sl = static_cast<int>(std::lround(std::min(bl, static_cast<float>(src.w))));
        const int sr = static_cast<int>(std::lround(std::min(br, static_cast<float>(src.w - sl))));
        const int st = static_cast<int>(std::lround(std::min(bt, static_cast<float>(src.h))));
        const int sb = static_cast<int>(std::lround(std::min(bb, static_cast<float>(src.h - st))));
        const int sx[4] = {src.x, src.x + sl, src.x + src.w - sr, src.x + src.w};
        const int sy[4] = {src.y, src.y + st, src.y + src.h - sb, src.y + src.h};
        const float dx[4] = {dest.x, dest.x + dl, dest.x + dest.w - dr, dest.x + dest.w};
        const float dy[4] = {dest.y, dest.y + dt, dest.y + dest.h - db, dest.y + dest.h};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const SDL_Rect s{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
                const SDL_Rect d =
                    Snap({dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]});
                if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
                SDL_RenderCopy(renderer, tex, &s, &d);
            }
        }
    }

    const TextEntry* Text(const std::string& fontPath, int size, int wrap, HAlign align,
                          const std::string& text) {
        const TextKeyView view{fontPath, size, wrap, static_cast<int>(align), text};
        if (auto it = texts.find(view); it != texts.end()) {
            ++textHits;
            it->second.lastUsed = frame;
            return &it->second;
        }
        TextEntry e;
        e.lastUsed = frame;
        if (TTF_Font* font = FontFor(fontPath, size)) {
            ++textRasterizations;
            if (SDL_Surface* s = RasterizeText(font, text, wrap, align)) {
                e.texture = Created(SDL_CreateTextureFromSurface(renderer, s));
                e.w = s->w;
                e.h = s->h;
                SDL_FreeSurface(s);
                if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
                e.bytes = static_cast<std::size_t>(e.w) * static_cast<std::size_t>(e.h) * 4;
                textBytes += e.bytes;
            }
        }
        auto [it, _] = texts.emplace(TextKey{fontPath, size, wrap, static_cast<int>(align), text},
                                     std::move(e));
        return &it->second;
    }

    glm::vec2 Measure(const std::string& fontPath, int size, int wrap, const std::string& text) {
        const TextKeyView view{fontPath, size, wrap, -1, text};
        if (auto it = measures.find(view); it != measures.end()) return it->second;
        glm::vec2 result{0, 0};
        if (TTF_Font* font = FontFor(fontPath, size)) {
            const auto lines = sdl::LayoutText(font, text, wrap);
            result = sdl::LayoutSize(font, lines);
        }
        if (measures.size() >= kMeasureCacheMax) measures.clear();
        measures.emplace(TextKey{fontPath, size, wrap, -1, text}, result);
        return result;
    }

    static SDL_Surface* RasterizeText(TTF_Font* font, const std::string& text, int wrap,
                                      HAlign align) {
        const SDL_Color white{255, 255, 255, 255};
        const auto lines = sdl::LayoutText(font, text, wrap);
        if (lines.size() == 1) {
            if (lines[0].text.empty()) return nullptr;
            return TTF_RenderUTF8_Blended(font, lines[0].text.c_str(), white);
        }
        const glm::vec2 size = sdl::LayoutSize(font, lines);
        const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        if (w <= 0 || h <= 0) return nullptr;
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!out) return nullptr;
        // Transparent white underneath: blending white glyphs keeps the colour white, so the
        // colour modulation at draw time gives the exact tint.
        SDL_FillRect(out, nullptr, 0x00FFFFFFu);
        const int skip = TTF_FontLineSkip(font);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].text.empty()) continue;
            SDL_Surface* line = TTF_RenderUTF8_Blended(font, lines[i].text.c_str(), white);
            if (!line) continue;
            int x = 0;
            if (align == HAlign::Center) x = (w - line->w) / 2;
            if (align == HAlign::Right) x = w - line->w;
            SDL_Rect at{x, static_cast<int>(i) * skip, line->w, line->h};
            SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(line, nullptr, out, &at);
            SDL_FreeSurface(line);
        }
        return out;
    }

    void Sweep() {
        for (auto it = images.begin(); it != images.end();) {
            if (it->second.owner.expired()) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = images.erase(it);
            } else {
                ++it;
            }
        }
        auto evict = [this](auto it) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            textBytes -= it->second.bytes;
            return texts.erase(it);
        };
        for (auto it = texts.begin(); it != texts.end();) {
            it = frame - it->second.lastUsed > kTextIdleFrames ? evict(it) : std::next(it);
        }
        if (textBytes <= kTextBudgetBytes) return;
        // Over budget: drop the least recently drawn, never what the last frame showed.
        std::vector<std::pair<std::int64_t, const TextKey*>> order;
        for (auto& [k, e] : texts) order.emplace_back(e.lastUsed, &k);
        std::sort(order.begin(), order.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<TextKey> drop;
        std::size_t bytes = textBytes;
        for (auto& [used, key] : order) {
            if (bytes <= kTextBudgetBytes * 3 / 4 || used >= frame - 1) break;
            bytes -= texts.find(*key)->second.bytes;
            drop.push_back(*key);
        }
        for (auto& k : drop) evict(texts.find(k));
    }
};

std::optional<glm::ivec2> ParseWindowSize(const std::string& text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto r1 = std::from_chars(begin, begin + x, w);
    if (r1.ec != std::errc() || r1.ptr != begin + x) return std::nullopt;
    auto r2 = std::from_chars(begin + x + 1, end, h);
    if (r2.ec != std::errc() || r2.ptr != end) return std::nullopt;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
    return glm::ivec2{w, h};
}

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlRenderer::~SdlRenderer() {
    impl_.reset();
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (--g_liveRenderers == 0) {
        IMG_Quit();
        // Others (audio, a benchmark's own renderer) may still hold SDL; the last one quits.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

std::unique_ptr<SdlRenderer> CreateSdlRenderer(const VideoOptions& options) {
    if (options.windowSize.x < 1 || options.windowSize.y < 1) {
        throw ArgumentError("window size must be positive");
    }
    if (options.headless) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw NotSupportedError(std::string("SDL video could not start: ") + SDL_GetError());
    }
    if (TTF_Init() != 0) {
        const std::string why = TTF_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw NotSupportedError("SDL_ttf could not start: " + why);
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    ++g_liveRenderers;
    // From here the renderer's destructor undoes the initialisation, also on failure.
    std::unique_ptr<SdlRenderer> result(new SdlRenderer(std::make_unique<SdlRenderer::Impl>()));
    auto& impl = *result->impl_;
    impl.headless = options.headless;
    impl.onDemand = options.headless && options.renderOnDemand;
    impl.defaultFont = options.defaultFont;
    const int w = options.windowSize.x, h = options.windowSize.y;
    if (options.headless) {
        impl.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!impl.surface) {
            throw NotSupportedError(std::string("offscreen frame failed: ") + SDL_GetError());
        }
        impl.renderer = SDL_CreateSoftwareRenderer(impl.surface);
        if (!impl.renderer) {
            throw NotSupportedError(std::string("software renderer failed: ") + SDL_GetError());
        }
    } else {
        impl.window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!impl.window) {
            throw NotSupportedError(std::string("window could not open: ") + SDL_GetError());
        }
        impl.renderer = SDL_CreateRenderer(impl.window, -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!impl.renderer) {
            Log::Info(std::string("no accelerated renderer (") + SDL_GetError() +
                      "); using the software one");
            impl.renderer = SDL_CreateRenderer(impl.window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!impl.renderer) {
            throw NotSupportedError(std::string("renderer could not start: ") + SDL_GetError());
        }
    }
    SDL_SetRenderDrawBlendMode(impl.renderer, SDL_BLENDMODE_BLEND);
    return result;
}

glm::ivec2 SdlRenderer::OutputSize() const {
    return impl_->Output();
}

void SdlRenderer::BeginFrame(Color clear) {
    auto& m = *impl_;
    if (m.onDemand) {
        m.building.clear = clear;
        m.building.count = 0;
        return;
    }
    m.BeginNow(clear);
}

void SdlRenderer::Impl::BeginNow(Color clear) {
    auto& m = *this;
    if (!m.headless) {
        const glm::ivec2 size = m.Output();
        if (!m.target || size != m.targetSize) {
            if (m.target) SDL_DestroyTexture(m.target);
            m.target = m.Created(SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ARGB8888,
                                                   SDL_TEXTUREACCESS_TARGET, size.x, size.y));
            m.targetSize = size;
        }
        // Without a target texture we draw straight to the window (no screenshots then).
        SDL_SetRenderTarget(m.renderer, m.target);
    }
    m.clipOn = false;
    SDL_RenderSetClipRect(m.renderer, nullptr);
    SDL_SetRenderDrawColor(m.renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b),
                           ToByte(clear.a));
    SDL_RenderClear(m.renderer);
}

void SdlRenderer::DrawImage(const ImageDraw& draw) {
    auto& m = *impl_;
    if (!m.onDemand) return m.ImageNow(draw);
    if (draw.color.a <= 0.0f || draw.fillAmount <= 0.0f) return;
    Impl::Command& c = m.Next();
    c.isText = false;
    c.image = draw;
    c.hasSprite = draw.sprite != nullptr;
    if (draw.sprite) {
        c.sprite = *draw.sprite;
    } else {
        c.sprite.texture.reset();
    }
}

void SdlRenderer::Impl::ImageNow(const ImageDraw& draw) {
    auto& m = *this;
    if (draw.color.a <= 0.0f) return;
    const float fill = std::clamp(draw.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f || draw.dest.w <= 0 || draw.dest.h <= 0) return;
    const Sprite* sprite = draw.sprite;
    const Impl::ImageEntry* img = nullptr;
    if (sprite && sprite->texture) {
        img = m.Image(sprite->texture);
        if (!img->texture) return;  // unreadable image: logged when first tried
    }
    if (!img) {
        // Fill crops from the left, like a filled image.
        std::optional<RectF> clip = draw.clip;
        if (fill < 1.0f) {
            const RectF part{draw.dest.x, draw.dest.y, draw.dest.w * fill, draw.dest.h};
            clip = clip ? clip->Intersect(part) : part;
        }
        if (!m.SetClip(clip)) return;
        m.FillPlain(draw.dest, draw.color, draw.cornerRadius);
        return;
    }

    SDL_Rect src{0, 0, img->w, img->h};
    if (sprite->rect.w > 0 && sprite->rect.h > 0) {
        const SDL_Rect r = Snap(sprite->rect);
        SDL_Rect full{0, 0, img->w, img->h};
        if (!SDL_IntersectRect(&r, &full, &src)) return;
    }
    SDL_Texture* tex = img->texture;
    SDL_SetTextureColorMod(tex, ToByte(draw.color.r), ToByte(draw.color.g), ToByte(draw.color.b));
    SDL_SetTextureAlphaMod(tex, ToByte(draw.color.a));

    const glm::vec4& b = sprite->border;
    if (draw.sliced && (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0)) {
        std::optional<RectF> clip = draw.clip;
        if (fill < 1.0f) {
            const RectF part{draw.dest.x, draw.dest.y, draw.dest.w * fill, draw.dest.h};
            clip = clip ? clip->Intersect(part) : part;
        }
        if (!m.SetClip(clip)) return;
        m.DrawSliced(tex, src, *sprite, draw.dest);
        return;
    }

    if (!m.SetClip(draw.clip)) return;
    RectF dest = draw.dest;
    if (draw.preserveAspect && src.w > 0 && src.h > 0) {
        const float aspect = static_cast<float>(src.w) / static_cast<float>(src.h);
        if (dest.w / dest.h > aspect) {
            const float w = dest.h * aspect;
            dest.x += (dest.w - w) / 2;
            dest.w = w;
        } else {
            const float h = dest.w / aspect;
            dest.y += (dest.h - h) / 2;
            dest.h = h;
        }
    }
    if (fill < 1.0f) {
        src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.w) * fill)));
        dest.w *= fill;
    }
    const SDL_Rect d = Snap(dest);
    if (d.w <= 0 || d.h <= 0) return;
    SDL_RenderCopy(m.renderer, tex, &src, &d);
}

void SdlRenderer::DrawText(const TextDraw& draw) {
    auto& m = *impl_;
    if (!m.onDemand) return m.TextNow(draw);
    if (draw.text.empty() || draw.color.a <= 0.0f) return;
    Impl::Command& c = m.Next();
    c.isText = true;
    c.text = draw;
    c.text.font = nullptr;
    c.fontPath = draw.font ? draw.font->Path() : m.defaultFont;
}

void SdlRenderer::Impl::TextNow(const TextDraw& draw) {
    auto& m = *this;
    if (draw.text.empty() || draw.size <= 0 || draw.color.a <= 0.0f) return;
    const std::string& fontPath = draw.font ? draw.font->Path() : m.defaultFont;
    if (fontPath.empty()) return;
    // Hidden text (an empty rect, or scrolled out of its clip) is not rasterised at all.
    const RectF clip = draw.clip ? draw.clip->Intersect(draw.dest) : draw.dest;
    if (!m.SetClip(clip)) return;
    const int wrap = draw.wrap ? std::max(1, static_cast<int>(std::lround(draw.dest.w))) : 0;
    const Impl::TextEntry* entry = m.Text(fontPath, draw.size, wrap, draw.halign, draw.text);
    if (!entry->texture) return;
    float x = draw.dest.x, y = draw.dest.y;
    const auto w = static_cast<float>(entry->w), h = static_cast<float>(entry->h);
    if (draw.halign == HAlign::Center) x += (draw.dest.w - w) / 2;
    if (draw.halign == HAlign::Right) x += draw.dest.w - w;
    if (draw.valign == VAlign::Middle) y += (draw.dest.h - h) / 2;
    if (draw.valign == VAlign::Bottom) y += draw.dest.h - h;
    // Whole pixels at the texture's own size keep glyphs sharp.
    const SDL_Rect d{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), entry->w,
                     entry->h};
    SDL_SetTextureColorMod(entry->texture, ToByte(draw.color.r), ToByte(draw.color.g),
                           ToByte(draw.color.b));
    SDL_SetTextureAlphaMod(entry->texture, ToByte(draw.color.a));
    SDL_RenderCopy(m.renderer, entry->texture, nullptr, &d);
}

glm::vec2 SdlRenderer::MeasureText(const Font* font, const std::string& text, int size,
                                   float maxWidth) {
    auto& m = *impl_;
    if (text.empty() || size <= 0) return {0, 0};
    const std::string& fontPath = font ? font->Path() : m.defaultFont;
    if (fontPath.empty()) return {0, 0};
    const int wrap = maxWidth > 0 ? std::max(1, static_cast<int>(std::lround(maxWidth))) : 0;
    return m.Measure(fontPath, size, wrap, text);
}

void SdlRenderer::EndFrame() {
    auto& m = *impl_;
    ++m.framesPresented;
    if (m.onDemand) {
        std::swap(m.building, m.finished);
        m.finished.valid = true;
        m.finished.drawn = false;
        return;
    }
    m.EndNow();
}

void SdlRenderer::Impl::EndNow() {
    auto& m = *this;
    if (m.clipOn) {
        SDL_RenderSetClipRect(m.renderer, nullptr);
        m.clipOn = false;
    }
    if (!m.headless && m.target) {
        SDL_SetRenderTarget(m.renderer, nullptr);
        SDL_RenderCopy(m.renderer, m.target, nullptr, nullptr);
    }
    SDL_RenderPresent(m.renderer);
    if (++m.frame % kSweepEvery == 0) m.Sweep();
}

bool SdlRenderer::SaveScreenshot(const std::string& path) {
    auto& m = *impl_;
    if (m.framesPresented == 0) {
        Log::Error("Screenshot not saved: no frame has been drawn yet: " + path);
        return false;
    }
    if (m.onDemand && !m.finished.drawn) m.Replay();
    int rc = -1;
    if (m.headless) {
        SDL_RenderFlush(m.renderer);
        rc = IMG_SavePNG(m.surface, path.c_str());
    } else if (m.target) {
        SDL_Texture* previous = SDL_GetRenderTarget(m.renderer);
        SDL_SetRenderTarget(m.renderer, m.target);
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, m.targetSize.x, m.targetSize.y, 32,
                                                           SDL_PIXELFORMAT_ARGB8888);
        if (shot && SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                         shot->pixels, shot->pitch) == 0) {
            rc = IMG_SavePNG(shot, path.c_str());
        }
        if (shot) SDL_FreeSurface(shot);
        SDL_SetRenderTarget(m.renderer, previous);
    } else {
        SDL_SetError("the renderer cannot keep a finished frame");
    }
    if (rc != 0) {
        Log::Error("Screenshot not saved: " + path + ": " + SDL_GetError());
        return false;
    }
    return true;
}

std::uint64_t SdlRenderer::TextureCreations() const {
    return impl_->textureCreations;
}
std::uint64_t SdlRenderer::TextRasterizations() const {
    return impl_->textRasterizations;
}
bool SdlRenderer::RendersOnDemand() const {
    return impl_->onDemand;
}

bool SdlRenderer::Headless() const {
    return impl_->headless;
}
std::uint64_t SdlRenderer::FramesPresented() const {
    return impl_->framesPresented;
}
std::uint64_t SdlRenderer::TextCacheHits() const {
    return impl_->textHits;
}
std::size_t SdlRenderer::CachedTexts() const {
    return impl_->texts.size();
}
std::size_t SdlRenderer::CachedImages() const {
    return impl_->images.size();
}
void SdlRenderer::SetDefaultFont(std::string path) {
    impl_->defaultFont = std::move(path);
}
SDL_Window* SdlRenderer::NativeWindow() const {
    return impl_->window;
}
SDL_Renderer* SdlRenderer::NativeRenderer() const {
    return impl_->renderer;
}

glm::ivec2 SdlRenderer::WindowSize() const {
    if (!impl_->window) return impl_->Output();
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {w, h};
}

std::uint32_t SdlRenderer::WindowId() const {
    return impl_->window ? SDL_GetWindowID(impl_->window) : 0;
}

}  // namespace engine
