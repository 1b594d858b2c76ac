#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render.h"
#include "engine/scene.h"

namespace engine {

class Button;
class Input;
class UiSystem;

// Keyboard use of the buttons, as a desktop user expects it:
// - Tab and Shift+Tab step through the buttons of the top layer in drawing order (wrapping);
//   the arrow keys go to the nearest one in their direction. The top layer is what lies above
//   the topmost graphic that covers the whole screen and takes touches (a pop-up's dimming
//   panel, a full-screen ad, a page's background), so a pop-up keeps the focus inside it;
//   hidden, faded-out and non-interactable buttons are skipped, and so is one off screen
//   unless a scroll view can bring it into view, which it then does.
// - Enter or Space clicks the focused button while its ring shows.
// - The ring shows from the first such key until the next press of a mouse or finger.
// The interface system calls Process after dispatching the frame's pointer events and draws
// the ring (Ring) after the focused button.
class KeyboardFocus {
  public:
    explicit KeyboardFocus(UiSystem& ui) : ui_(ui) {}
    KeyboardFocus(const KeyboardFocus&) = delete;
    KeyboardFocus& operator=(const KeyboardFocus&) = delete;

    // The ring's two bands, the dark one outside: whatever the colour behind it, one of them
    // stands out from it by far more than 3:1.
    static constexpr Color kRingOuter{0.063f, 0.094f, 0.125f, 1.0f};
    static constexpr Color kRingInner{1.0f, 1.0f, 1.0f, 1.0f};
    // Each band's width in canvas units (3 screen pixels on the 540-pixel-wide window).
    static constexpr float kBandUnits = 6.0f;

    // Reads the frame's keys and presses; keys it acts on are consumed.
    void Process(Input& input);

    // The buttons Tab steps through now, in order (lays the screen out first).
    std::vector<Button*> FocusOrder() const;
    // The focused button, whether or not its ring shows; nullptr when none.
    Button* Focused() const;
    // The last key use moved or kept the focus and no press has come since.
    bool RingRequested() const;
    // Focuses `button` (nullptr: none) as a key would, bringing it into view.
    void Focus(Button* button);

    // The ring around a button drawn at `rect` (screen pixels), `pixelsPerUnit` its canvas
    // scale: the outer band's four sides, then the inner band's.
    static std::vector<ImageDraw> Ring(const RectF& rect, float pixelsPerUnit,
                                       const std::optional<RectF>& clip);

  private:
    void Step(int direction);
    void MoveTowards(glm::vec2 direction);

    UiSystem& ui_;
    Ref<Button> focused_;
    bool keyboardUsed_ = false;
};

}  // namespace engine
