#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace engine {

// Colour with components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }
    bool operator==(const Color&) const = default;
};

// Parses "#RRGGBB" or "#RRGGBBAA"; nullopt when malformed.
std::optional<Color> ParseColor(const std::string& text);

// Screen-space rectangle in pixels, origin top-left, y down.
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    RectF Intersect(const RectF& o) const;
    bool operator==(const RectF&) const = default;
};

// An image file; decoded on first use (by whoever needs pixels or size).
class Texture2D {
  public:
    explicit Texture2D(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }
    // Size in pixels; decodes the header on first call. 0x0 when unreadable.
    int Width() const;
    int Height() const;
    std::uint64_t Id() const { return reinterpret_cast<std::uintptr_t>(this); }

  private:
    void EnsureSize() const;
    std::string path_;
    mutable int width_ = -1;
    mutable int height_ = -1;
};

// A region of a texture with a pivot, pixels per unit and nine-slice borders.
struct Sprite {
    std::shared_ptr<Texture2D> texture;
    RectF rect;  // in texture pixels
    glm::vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    glm::vec4 border{0, 0, 0, 0};  // left, bottom, right, top in pixels
};

// A font file; size is chosen per draw.
class Font {
  public:
    explicit Font(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct ImageDraw {
    const Sprite* sprite = nullptr;  // nullptr draws a plain rectangle
    RectF dest;
    Color color;
    float fillAmount = 1.0f;  // horizontal fill from the left, 0..1
    bool preserveAspect = false;
    bool sliced = false;     // nine-slice using the sprite's border
    float cornerRadius = 0;  // for plain rectangles
    std::optional<RectF> clip;
};

struct TextDraw {
    const Font* font = nullptr;
    std::string text;  // UTF-8
    int size = 32;     // pixels
    Color color;
    RectF dest;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = true;
    std::optional<RectF> clip;  // overflow is always clipped to dest as well
};

// Draws one frame of interface quads and text. SDL implementation in the engine;
// tests may count what is drawn.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual glm::ivec2 OutputSize() const = 0;
    virtual void BeginFrame(Color clear) = 0;
    virtual void DrawImage(const ImageDraw& draw) = 0;
    virtual void DrawText(const TextDraw& draw) = 0;
    // Size a text would take when laid out in `maxWidth` (0 = no wrapping).
    virtual glm::vec2 MeasureText(const Font* font, const std::string& text, int size,
                                  float maxWidth) = 0;
    virtual void EndFrame() = 0;
    // Told before BeginFrame when the frame's draws cover the whole output opaquely, so the
    // clear can be skipped.
    virtual void SetNextFrameCovered(bool) {}
    // PNG of the last finished frame.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    // Counters for tests and benchmarks.
    virtual std::uint64_t TextureCreations() const = 0;
    virtual std::uint64_t TextRasterizations() const = 0;
};

}  // namespace engine
