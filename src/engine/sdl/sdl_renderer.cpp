/*
 * Draws the engine's frames with SDL2, into a window or onto an offscreen surface, and saves the
 * last one as a PNG. CreateSdlRenderer starts SDL and builds the Impl, which holds the SDL
 * handles, the caches and the clip state. Between BeginFrame and EndFrame, draws go straight to
 * Impl's BeginNow, ImageNow, TextNow and EndNow, or into a recording when rendering on demand.
 * SaveScreenshot then has the recording draw its last frame through those same functions.
 */
#include "engine/sdl/sdl_renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <sys/mman.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/errors.h"
#include "engine/log.h"
#include "engine/sdl/frame_recording.h"
#include "engine/sdl/image_cache.h"
#include "engine/sdl/image_codec.h"
#include "engine/sdl/nine_slice.h"
#include "engine/sdl/sdl_handles.h"
#include "engine/sdl/shape_rasterizer.h"
#include "engine/sdl/text_cache.h"

namespace engine {

namespace {

// Counts renderers whose SDL and SDL_ttf starts both succeeded: raised in CreateSdlRenderer,
// lowered in the destructor. A plain int will do because renderers belong to the main thread.
int g_liveRenderers = 0;

// Counted in frames really drawn, so recorded frames bring no sweep closer.
constexpr std::int64_t kSweepEvery = 120;

using sdl::Snap;
using sdl::ToByte;

// The headless frame's pixels on fresh anonymous pages, which come zeroed, asked for as huge
// pages. SDL's own surface memsets its buffer, so the start paid one page fault per 4 KiB
// (about 500 for 540x960, over a millisecond); a huge page is one fault.
class FramePixels {
  public:
    FramePixels() = default;
    // On failure Data() stays null, and CreateSdlRenderer lets SDL allocate the pixels instead.
    explicit FramePixels(std::size_t bytes) {
        constexpr std::size_t kHuge = std::size_t{2} << 20;
        // Rounded up to whole huge pages: 540x960 at 4 bytes is 2,073,600 bytes, which becomes one
        // page of 2,097,152.
        const std::size_t length = (bytes + kHuge - 1) / kHuge * kHuge;
        // Over-asked by one huge page, so an aligned start lies inside; the rest goes back.
        void* raw = mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) return;
        auto* base = static_cast<std::uint8_t*>(raw);
        const auto address = reinterpret_cast<std::uintptr_t>(base);
        // A mapping at 5 MiB is 1 MiB past a boundary, so start moves up 1 MiB to 6 MiB. The outer
        // remainder keeps an already aligned base where it is, instead of moving it a whole huge
        // page.
        std::uint8_t* start = base + ((kHuge - address % kHuge) % kHuge);
        // The piece before start and the piece after end add up to the extra huge page. munmap
        // refuses a zero length, hence the test for an aligned base.
        if (start > base) munmap(base, static_cast<std::size_t>(start - base));
        if (std::uint8_t* end = start + length; end < base + length + kHuge) {
            munmap(end, static_cast<std::size_t>(base + length + kHuge - end));
        }
#ifdef MADV_HUGEPAGE
        // Only advice: without huge pages the frame is on small ones, still unzeroed by us.
        madvise(start, length, MADV_HUGEPAGE);
#endif
        // Only the aligned range is remembered, since that is all the destructor still has to
        // unmap.
        data_ = start;
        length_ = length;
    }
    ~FramePixels() {
        if (data_) munmap(data_, length_);
    }
    FramePixels(const FramePixels&) = delete;
    FramePixels& operator=(const FramePixels&) = delete;
    // Swapping hands the old pages to the right-hand object, whose destructor unmaps them, so
    // assigning from a temporary leaks nothing.
    FramePixels& operator=(FramePixels&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(length_, other.length_);
        return *this;
    }

    void* Data() const {
        return data_;
    }

  private:
    void* data_ = nullptr;
    std::size_t length_ = 0;
};

}  // namespace

// The renderer's whole state. Being a FrameTarget lets a recording draw its frame here with the
// same code as a direct draw.
struct SdlRenderer::Impl final : sdl::FrameTarget {
    bool headless = false;
    // Declared before what is made from them, so they are destroyed after it.
    sdl::WindowPtr window;
    // The surface borrows these pages and does not free them, so this member stands before it and
    // is unmapped after the surface and its renderer are gone.
    FramePixels framePixels;  // the headless frame's
    sdl::SurfacePtr surface;  // headless frame
    sdl::RendererPtr renderer;
    sdl::TexturePtr target;  // windowed: the frame, kept for screenshots
    // The output size the target was made for; BeginNow compares it each frame to notice a resize.
    glm::ivec2 targetSize{0, 0};
    std::string defaultFont;
    std::string title;  // kept headless too, where there is no window to show it

    sdl::ImageCache images;
    sdl::TextCache texts;
    sdl::ShapeRasterizer shapes;

    std::uint64_t textureCreations = 0;
    std::uint64_t framesPresented = 0;
    // Advanced by EndNow only, unlike framesPresented, which also counts recorded frames. The text
    // cache receives it as its clock.
    std::int64_t frame = 0;
    // Mirrors the clip set in SDL, to skip repeated calls. clipRect means something only while
    // clipOn is true.
    bool clipOn = false;
    SDL_Rect clipRect{0, 0, 0, 0};

    bool onDemand = false;
    bool keepFrames = false;
    // Holds for one frame: the next begin takes it and clears it.
    bool nextCovered = false;
    sdl::FrameRecording recording;

    void BeginNow(Color clear) override;
    void ImageNow(const ImageDraw& draw) override;
    void TextNow(const TextDraw& draw) override;
    void EndNow() override;

    // Asks SDL each time for a window, so a resize shows at once. The result is in pixels, which
    // differ from window coordinates on a high-DPI display.
    glm::ivec2 Output() const {
        if (headless) return {surface->w, surface->h};
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer.get(), &w, &h);
        return {w, h};
    }

    // False when the effective clip is empty: the draw shows nothing.
    bool SetClip(const std::optional<RectF>& clip) {
        if (!clip) {
            if (clipOn) {
                SDL_RenderSetClipRect(renderer.get(), nullptr);
                clipOn = false;
            }
            return true;
        }
        const SDL_Rect r = Snap(*clip);
        if (r.w <= 0 || r.h <= 0) return false;  // SDL would read an empty rect as "no clip"
        // Compared after snapping, so clips that round to the same pixels cost no SDL call.
        if (!clipOn || r.x != clipRect.x || r.y != clipRect.y || r.w != clipRect.w ||
            r.h != clipRect.h) {
            SDL_RenderSetClipRect(renderer.get(), &r);
            clipRect = r;
            clipOn = true;
        }
        return true;
    }

    // Called after the present, when no draw still holds a pointer to a cache entry.
    void Sweep() {
        images.Sweep();
        texts.Sweep(frame);
    }
};

std::optional<glm::ivec2> ParseWindowSize(const std::string& text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto r1 = std::from_chars(begin, begin + x, w);
    // from_chars skips no spaces, and each number must use up its whole side, so "540x", "
    // 540x960" and "540x960x2" are all refused. A number too large for int fails here as well.
    if (r1.ec != std::errc() || r1.ptr != begin + x) return std::nullopt;
    auto r2 = std::from_chars(begin + x + 1, end, h);
    if (r2.ec != std::errc() || r2.ptr != end) return std::nullopt;
    // from_chars accepts a minus sign, so negative sizes are caught only by this range.
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
    return glm::ivec2{w, h};
}

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlRenderer::~SdlRenderer() {
    // The window, textures and cached text must go while SDL and SDL_ttf are still running, so
    // Impl is destroyed before either is shut down.
    impl_.reset();
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (--g_liveRenderers == 0) {
        // Others (audio, a benchmark's own renderer) may still hold SDL; the last one quits.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

std::unique_ptr<SdlRenderer> CreateSdlRenderer(const VideoOptions& options) {
    // Tested before SDL is touched, so this throw has nothing to undo.
    if (options.windowSize.x < 1 || options.windowSize.y < 1) {
        throw ArgumentError("window size must be positive");
    }
    if (options.headless) {
        // SDL picks its drivers while initialising, so the hints come first. Override priority
        // makes them win over a driver named in the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw NotSupportedError(std::string("SDL video could not start: ") + SDL_GetError());
    }
    if (TTF_Init() != 0) {
        // Copied before the clean-up, because SDL_ttf shares SDL's error text and a later SDL call
        // may replace it.
        const std::string why = TTF_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw NotSupportedError("SDL_ttf could not start: " + why);
    }
    // Raised only once both libraries run, to match the one decrement in the destructor. The
    // earlier throws never reach that destructor.
    ++g_liveRenderers;
    // From here the renderer's destructor undoes the initialisation, also on failure.
    std::unique_ptr<SdlRenderer> result(new SdlRenderer(std::make_unique<SdlRenderer::Impl>()));
    auto& impl = *result->impl_;
    impl.headless = options.headless;
    impl.onDemand = options.headless && options.renderOnDemand;
    impl.keepFrames = options.keepFrames;
    impl.defaultFont = options.defaultFont;
    impl.title = options.title;
    const int w = options.windowSize.x, h = options.windowSize.y;
    if (options.headless) {
        // Four bytes a pixel for ARGB8888, so a 540 pixel row takes 2160 bytes.
        const int pitch = w * 4;
        impl.framePixels =
            FramePixels(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h));
        impl.surface.reset(
            impl.framePixels.Data()
                ? SDL_CreateRGBSurfaceWithFormatFrom(impl.framePixels.Data(), w, h, 32, pitch,
                                                     SDL_PIXELFORMAT_ARGB8888)
                : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!impl.surface) {
            throw NotSupportedError(std::string("offscreen frame failed: ") + SDL_GetError());
        }
        impl.renderer.reset(SDL_CreateSoftwareRenderer(impl.surface.get()));
        if (!impl.renderer) {
            throw NotSupportedError(std::string("software renderer failed: ") + SDL_GetError());
        }
    } else {
        impl.window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, w, h,
                                           SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (!impl.window) {
            throw NotSupportedError(std::string("window could not open: ") + SDL_GetError());
        }
        // Presents wait for the display's refresh where the renderer offers it.
        const Uint32 flags =
            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
            (options.keepFrames ? static_cast<Uint32>(SDL_RENDERER_TARGETTEXTURE) : 0u);
        impl.renderer.reset(SDL_CreateRenderer(impl.window.get(), -1, flags));
        if (!impl.renderer) {
            // The second try asks for neither vsync nor target textures, only for a software
            // renderer, so a machine without acceleration still gets its window.
            Log::Info(std::string("no accelerated renderer (") + SDL_GetError() +
                      "); using the software one");
            impl.renderer.reset(SDL_CreateRenderer(impl.window.get(), -1, SDL_RENDERER_SOFTWARE));
        }
        if (!impl.renderer) {
            throw NotSupportedError(std::string("renderer could not start: ") + SDL_GetError());
        }
    }
    // SDL starts with no blending for its draw colour, which would make translucent fills
    // overwrite what lies under them.
    SDL_SetRenderDrawBlendMode(impl.renderer.get(), SDL_BLENDMODE_BLEND);
    return result;
}

glm::ivec2 SdlRenderer::OutputSize() const {
    return impl_->Output();
}

void SdlRenderer::SetNextFrameCovered(bool covered) {
    impl_->nextCovered = covered;
}

void SdlRenderer::BeginFrame(Color clear) {
    auto& m = *impl_;
    if (m.onDemand) {
        // The recording is given only the clear colour, so the flag is dropped here instead of
        // staying set for a later BeginNow.
        m.nextCovered = false;
        m.recording.Begin(clear);
        return;
    }
    m.BeginNow(clear);
}

void SdlRenderer::Impl::BeginNow(Color clear) {
    auto& m = *this;
    const bool covered = m.nextCovered;
    m.nextCovered = false;
    if (!m.headless && m.keepFrames) {
        const glm::ivec2 size = m.Output();
        // A failed creation leaves the target null, so it is tried again on the next frame. The
        // old texture is released first, so two full-size frames are never held together.
        if (!m.target || size != m.targetSize) {
            m.target.reset();
            m.target.reset(SDL_CreateTexture(m.renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, size.x, size.y));
            if (m.target) ++m.textureCreations;
            m.targetSize = size;
        }
        // Without a target texture we draw straight to the window (no screenshots then).
        SDL_SetRenderTarget(m.renderer.get(), m.target.get());
    }
    // Switching the render target also switches SDL's clip, so both the mirror and SDL are reset
    // here. Trusting the old values could make SetClip skip a call it needs.
    m.clipOn = false;
    SDL_RenderSetClipRect(m.renderer.get(), nullptr);
    // What the page covers opaquely need not be cleared first.
    if (covered) return;
    SDL_SetRenderDrawColor(m.renderer.get(), ToByte(clear.r), ToByte(clear.g), ToByte(clear.b),
                           ToByte(clear.a));
    SDL_RenderClear(m.renderer.get());
}

void SdlRenderer::DrawImage(const ImageDraw& draw) {
    auto& m = *impl_;
    if (!m.onDemand) return m.ImageNow(draw);
    // Invisible images never enter the recording. The remaining checks wait until the frame is
    // drawn.
    if (draw.color.a <= 0.0f || draw.fillAmount <= 0.0f) return;
    m.recording.AddImage(draw);
}

// Takes one of three ways: a plain shape when there is no texture, a nine-slice, or a single
// texture copy. The first two apply a partial fill through the clip, the last by cropping source
// and destination.
void SdlRenderer::Impl::ImageNow(const ImageDraw& draw) {
    auto& m = *this;
    if (draw.color.a <= 0.0f) return;
    const float fill = std::clamp(draw.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f || draw.dest.w <= 0 || draw.dest.h <= 0) return;
    const Sprite* sprite = draw.sprite;
    const sdl::ImageCache::Entry* img = nullptr;
    if (sprite && sprite->texture) {
        img = &m.images.Get(m.renderer.get(), sprite->texture, m.textureCreations);
        if (!img->texture) return;  // unreadable image: logged when first tried
    }
    if (!img) {
        // Fill crops from the left, like a filled image.
        std::optional<RectF> clip = draw.clip;
        if (fill < 1.0f) {
            // With x 10, width 200 and fill 0.25 the clip spans 10 to 60. The shape is still drawn
            // at full size, so its corners keep their form and are only cut off.
            const RectF part{draw.dest.x, draw.dest.y, draw.dest.w * fill, draw.dest.h};
            clip = clip ? clip->Intersect(part) : part;
        }
        if (!m.SetClip(clip)) return;
        m.shapes.Fill(m.renderer.get(), draw.dest, draw.color, draw.cornerRadius,
                      m.textureCreations);
        return;
    }

    SDL_Rect src{0, 0, img->w, img->h};
    if (sprite->rect.w > 0 && sprite->rect.h > 0) {
        const SDL_Rect r = Snap(sprite->rect);
        SDL_Rect full{0, 0, img->w, img->h};
        // A sprite rect reaching past the texture is cut to the part inside; one wholly outside
        // draws nothing.
        if (!SDL_IntersectRect(&r, &full, &src)) return;
    }
    SDL_Texture* tex = img->texture.get();
    // The texture is shared by every draw that uses it and keeps its last tint, so colour and
    // alpha are set each time.
    SDL_SetTextureColorMod(tex, ToByte(draw.color.r), ToByte(draw.color.g), ToByte(draw.color.b));
    SDL_SetTextureAlphaMod(tex, ToByte(draw.color.a));

    const glm::vec4& b = sprite->border;
    if (draw.sliced && (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0)) {
        std::optional<RectF> clip = draw.clip;
        if (fill < 1.0f) {
            const RectF part{draw.dest.x, draw.dest.y, draw.dest.w * fill, draw.dest.h};
            clip = clip ? clip->Intersect(part) : part;
        }
        // The slices are laid out for the full rectangle and then clipped, so the borders do not
        // shrink or shift as the fill changes.
        if (!m.SetClip(clip)) return;
        sdl::DrawNineSlice(m.renderer.get(), tex, src, *sprite, draw.dest);
        return;
    }

    if (!m.SetClip(draw.clip)) return;
    RectF dest = draw.dest;
    if (draw.preserveAspect && src.w > 0 && src.h > 0) {
        const float aspect = static_cast<float>(src.w) / static_cast<float>(src.h);
        // A 100x50 image has aspect 2. In a 300x100 rectangle (3) it becomes 200 wide and moves
        // right by 50; in 200x200 (1) it becomes 100 high and moves down by 50.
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
        // Cropped after the aspect fit, so the fraction applies to the visible picture. Half of a
        // 100 pixel source is 50, drawn at half the width. At least one source pixel stays: 3
        // pixels at 0.1 would round to none.
        src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.w) * fill)));
        dest.w *= fill;
    }
    const SDL_Rect d = Snap(dest);
    if (d.w <= 0 || d.h <= 0) return;
    SDL_RenderCopy(m.renderer.get(), tex, &src, &d);
}

void SdlRenderer::DrawText(const TextDraw& draw) {
    auto& m = *impl_;
    if (!m.onDemand) return m.TextNow(draw);
    // Size, font path and clip are not tested here; TextNow does that when the frame is drawn.
    if (draw.text.empty() || draw.color.a <= 0.0f) return;
    m.recording.AddText(draw, draw.font ? draw.font->Path() : m.defaultFont);
}

void SdlRenderer::Impl::TextNow(const TextDraw& draw) {
    auto& m = *this;
    if (draw.text.empty() || draw.size <= 0 || draw.color.a <= 0.0f) return;
    const std::string& fontPath = draw.font ? draw.font->Path() : m.defaultFont;
    if (fontPath.empty()) return;
    // Hidden text (an empty rect, or scrolled out of its clip) is not rasterised at all.
    const RectF clip = draw.clip ? draw.clip->Intersect(draw.dest) : draw.dest;
    // The clip always includes the text's own rectangle, so overflowing text is cut there even
    // when the draw names no clip.
    if (!m.SetClip(clip)) return;
    // Zero means no wrapping, so a width that rounds to 0 is raised to 1 to keep wrapping on.
    const int wrap = draw.wrap ? std::max(1, static_cast<int>(std::lround(draw.dest.w))) : 0;
    const sdl::TextCache::Entry* entry =
        &m.texts.Get(m.renderer.get(), fontPath, draw.size, wrap, draw.halign, draw.text, m.frame,
                     m.textureCreations);
    if (!entry->texture) return;
    float x = draw.dest.x, y = draw.dest.y;
    const auto w = static_cast<float>(entry->w), h = static_cast<float>(entry->h);
    // Text 120 wide in a 300 wide rectangle moves right by 90 when centred, or 180 when
    // right-aligned. Text 400 wide gets -50 when centred and loses both ends to the clip.
    if (draw.halign == HAlign::Center) x += (draw.dest.w - w) / 2;
    if (draw.halign == HAlign::Right) x += draw.dest.w - w;
    if (draw.valign == VAlign::Middle) y += (draw.dest.h - h) / 2;
    if (draw.valign == VAlign::Bottom) y += draw.dest.h - h;
    // Whole pixels at the texture's own size keep glyphs sharp.
    const SDL_Rect d{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                     entry->textureW, entry->textureH};
    SDL_Texture* tex = entry->texture.get();
    SDL_SetTextureColorMod(tex, ToByte(draw.color.r), ToByte(draw.color.g), ToByte(draw.color.b));
    SDL_SetTextureAlphaMod(tex, ToByte(draw.color.a));
    SDL_RenderCopy(m.renderer.get(), tex, nullptr, &d);
}

// Picks the font and rounds the wrap width just as TextNow does, so a measured layout agrees with
// the drawn one.
glm::vec2 SdlRenderer::MeasureText(const Font* font, const std::string& text, int size,
                                   float maxWidth) {
    auto& m = *impl_;
    if (text.empty() || size <= 0) return {0, 0};
    const std::string& fontPath = font ? font->Path() : m.defaultFont;
    if (fontPath.empty()) return {0, 0};
    const int wrap = maxWidth > 0 ? std::max(1, static_cast<int>(std::lround(maxWidth))) : 0;
    return m.texts.Measure(fontPath, size, wrap, text);
}

void SdlRenderer::EndFrame() {
    auto& m = *impl_;
    // Counted in both modes, so SaveScreenshot knows a frame exists even if it was only recorded.
    ++m.framesPresented;
    if (m.onDemand) {
        m.recording.End();
        return;
    }
    m.EndNow();
}

void SdlRenderer::Impl::EndNow() {
    auto& m = *this;
    if (m.clipOn) {
        SDL_RenderSetClipRect(m.renderer.get(), nullptr);
        m.clipOn = false;
    }
    if (!m.headless && m.target) {
        // A null target means the window. The kept texture is copied there because SDL does not
        // promise the window's back buffer after a present.
        SDL_SetRenderTarget(m.renderer.get(), nullptr);
        SDL_RenderCopy(m.renderer.get(), m.target.get(), nullptr, nullptr);
    }
    SDL_RenderPresent(m.renderer.get());
    if (++m.frame % kSweepEvery == 0) m.Sweep();
}

bool SdlRenderer::SaveScreenshot(const std::string& path) {
    auto& m = *impl_;
    if (m.framesPresented == 0) {
        Log::Error("Screenshot not saved: no frame has been drawn yet: " + path);
        return false;
    }
    // Draws the recorded frame onto the offscreen surface now, with Impl as the target.
    // framesPresented does not change, as only EndFrame raises it.
    if (m.onDemand) m.recording.DrawFinished(m);
    int rc = -1;
    if (m.headless) {
        // SDL may still hold queued draws, which must reach the surface before its pixels are
        // read.
        SDL_RenderFlush(m.renderer.get());
        rc = sdl::SavePng(m.surface.get(), path) ? 0 : -1;
    } else if (m.target) {
        SDL_Texture* previous = SDL_GetRenderTarget(m.renderer.get());
        SDL_SetRenderTarget(m.renderer.get(), m.target.get());
        sdl::SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, m.targetSize.x, m.targetSize.y, 32,
                                                            SDL_PIXELFORMAT_ARGB8888));
        if (shot && SDL_RenderReadPixels(m.renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                         shot->pixels, shot->pitch) == 0) {
            rc = sdl::SavePng(shot.get(), path) ? 0 : -1;
        }
        // Put back even when the read failed, so later draws go where they did before.
        SDL_SetRenderTarget(m.renderer.get(), previous);
    } else {
        // Gives the log line below a reason when no frame was kept.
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
    return impl_->texts.Rasterizations();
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
    return impl_->texts.Hits();
}
std::size_t SdlRenderer::CachedTexts() const {
    return impl_->texts.Size();
}
std::size_t SdlRenderer::CachedImages() const {
    return impl_->images.Size();
}
SDL_Window* SdlRenderer::NativeWindow() const {
    return impl_->window.get();
}
glm::ivec2 SdlRenderer::WindowSize() const {
    if (!impl_->window) return impl_->Output();
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window.get(), &w, &h);
    return {w, h};
}

}  // namespace engine

namespace engine {

void SdlRenderer::SetWindowTitle(const std::string& title) {
    impl_->title = title;
    if (impl_->window) SDL_SetWindowTitle(impl_->window.get(), title.c_str());
}

std::string SdlRenderer::WindowTitle() const {
    if (!impl_->window) return impl_->title;
    return SDL_GetWindowTitle(impl_->window.get());
}

}  // namespace engine
