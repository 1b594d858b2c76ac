#pragma once

#include <optional>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

// A rectangle of the screen in pixels with its origin at the BOTTOM-left corner (as the
// safe area is reported on phones and as interface anchors count upwards).
struct ScreenArea {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenArea&) const = default;
};

// "x,y,w,h" (bottom-left origin, pixels, non-negative, w and h > 0); nullopt when malformed.
std::optional<ScreenArea> ParseScreenArea(std::string_view text);

// The window's size in pixels and its safe area. The interface system follows the
// renderer's output size when it has a renderer; headless runs set the size themselves.
class Screen {
  public:
    Screen(int width = 1080, int height = 1920);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The most recently created live Screen; throws NullReferenceError when there is none.
    static Screen& Current();
    static Screen* TryCurrent();

    int Width() const { return width_; }
    int Height() const { return height_; }
    glm::vec2 Size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // Sizes below 1 are raised to 1.
    void SetSize(int width, int height);

    // The whole screen unless a safe area was set; a set area is kept inside the screen.
    ScreenArea SafeArea() const;
    void SetSafeArea(std::optional<ScreenArea> area);

  private:
    int width_;
    int height_;
    std::optional<ScreenArea> safeArea_;
    Screen* previous_ = nullptr;
};

}  // namespace engine
