#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/render.h"

// No SDL header here: the app layer may include this file.
struct SDL_Window;
struct SDL_Renderer;

namespace engine {

struct VideoOptions {
    // Offscreen software rendering with the dummy video and audio drivers.
    bool headless = false;
    // Window size, or the offscreen frame size when headless.
    glm::ivec2 windowSize{540, 960};
    // The window's title; the app sets its own name once its string tables are read.
    std::string title;
    // Used by text draws that name no font; empty draws nothing for them.
    std::string defaultFont;
    // Headless only: frames are recorded, not drawn; a screenshot draws the last one. For
    // tests and scripted runs that step many frames and look at few.
    bool renderOnDemand = false;
    // Windowed: draw into a kept frame copied to the window, so screenshots can read it back.
    // Without it frames go straight to the window (one copy of the screen less per frame) and
    // screenshots of a window fail.
    bool keepFrames = false;
};

// "WxH" (e.g. "540x960"); nullopt when malformed or outside 1..16384.
std::optional<glm::ivec2> ParseWindowSize(const std::string& text);

// The SDL2 renderer: a resizable window, or a software renderer on an offscreen surface.
// Images decode on first use and stay cached per texture; text is rasterised once per
// (font, size, string, wrap width, alignment) and tinted by colour modulation.
// Coordinates are output pixels; sprite rects count from the texture's top-left corner (an
// empty rect is the whole texture); nine-slice borders are texture pixels at 100 pixels per
// unit. Main thread only.
class SdlRenderer final : public Renderer {
  public:
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    glm::ivec2 OutputSize() const override;
    void BeginFrame(Color clear) override;
    void DrawImage(const ImageDraw& draw) override;
    void DrawText(const TextDraw& draw) override;
    glm::vec2 MeasureText(const Font* font, const std::string& text, int size,
                          float maxWidth) override;
    void EndFrame() override;
    // The next frame's draws cover the whole output opaquely: it is not cleared first.
    void SetNextFrameCovered(bool covered) override;
    // Call between frames: the last finished frame as a PNG.
    bool SaveScreenshot(const std::string& path) override;
    std::uint64_t TextureCreations() const override;
    std::uint64_t TextRasterizations() const override;

    bool Headless() const;
    bool RendersOnDemand() const;
    // Frames ended (recorded ones included).
    std::uint64_t FramesPresented() const;
    // Text draws served from the cache.
    std::uint64_t TextCacheHits() const;
    std::size_t CachedTexts() const;
    std::size_t CachedImages() const;
    // Window size in screen coordinates (equals OutputSize headless or without high-DPI).
    glm::ivec2 WindowSize() const;
    // The window's title (headless: kept, for whoever asks).
    void SetWindowTitle(const std::string& title);
    std::string WindowTitle() const;

    // For the platform-events system and benchmarks; nullptr window when headless.
    SDL_Window* NativeWindow() const;

    struct Impl;

  private:
    friend std::unique_ptr<SdlRenderer> CreateSdlRenderer(const VideoOptions& options);
    explicit SdlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Initialises SDL video (the dummy drivers when headless) and SDL_ttf and opens
// the window or the offscreen frame. Throws NotSupportedError with SDL's reason on failure.
// Destroying the last renderer shuts SDL down.
std::unique_ptr<SdlRenderer> CreateSdlRenderer(const VideoOptions& options);

}  // namespace engine
