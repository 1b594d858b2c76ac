#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Keys the app and its gameplay read. The platform maps its own key codes to these;
// the phone's back key arrives as Escape.
enum class Key : std::uint8_t {
    Unknown,
    Escape,
    Enter,
    Space,
    Tab,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Up,
    Down,
    Left,
    Right,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// "Escape", "Space", "A", "Digit1", "F5", ...; "Unknown" for out-of-range values.
const char* KeyName(Key key);
// Case-insensitive; also accepts "Esc", "Back" (Escape), "Return" (Enter), "Shift", "Ctrl"
// and "Alt" (the left ones) and single letters or digits. nullopt for anything else.
std::optional<Key> KeyFromName(std::string_view name);

// Leave: the mouse left the window (nothing is under it any more).
enum class PointerAction : std::uint8_t { Down, Move, Up, Leave };

// What moves the pointer: a mouse hovers between presses, a finger exists only while down.
enum class PointerSource : std::uint8_t { Touch, Mouse };

// One wheel turn at a screen point (pixels), in notches: +y away from the user.
struct ScrollInput {
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
};

// One pointer event in screen pixels: origin top-left, y down (like RectF).
struct PointerInput {
    PointerAction action = PointerAction::Move;
    glm::vec2 position{0.0f};
    PointerSource source = PointerSource::Touch;
};

// Keyboard, pointer (mouse and touch as one pointer) and quit requests.
//
// The platform (or a test) feeds events at any time on the main thread; they are applied
// in order at the start of the next input phase (BeginFrame), so "went down this frame"
// means "arrived since the previous frame". The interface system then dispatches the
// frame's pointer events to the controls.
class Input {
  public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The most recently created live Input; throws NullReferenceError when there is none.
    static Input& Current();
    static Input* TryCurrent();

    // ---- feeding ----
    void PointerDown(glm::vec2 screenPixels, PointerSource source = PointerSource::Touch);
    void PointerMove(glm::vec2 screenPixels, PointerSource source = PointerSource::Touch);
    void PointerUp(glm::vec2 screenPixels, PointerSource source = PointerSource::Touch);
    void PointerLeave();
    // The mouse wheel turned by `notches` with the pointer at `screenPixels`.
    void Scroll(glm::vec2 screenPixels, glm::vec2 notches);
    void KeyDown(Key key);
    void KeyUp(Key key);
    // Window closed, or the platform asked the app to end.
    void RequestQuit() { quitRequested_ = true; }
    // Releases held keys and the pointer (focus lost); pending events are dropped.
    void ReleaseAll();
    // While a modal system surface is up (a consent dialog), key presses reach nobody and
    // held keys are let go; releases still arrive.
    void SetKeysBlocked(bool blocked);
    bool KeysBlocked() const { return keysBlocked_; }

    // ---- frame ----
    // Applies the queued events; called by the interface system at Phase::Input.
    void BeginFrame();
    // The pointer events applied by the last BeginFrame, in arrival order.
    const std::vector<PointerInput>& FramePointerEvents() const { return framePointer_; }
    // The wheel turns applied by the last BeginFrame, in arrival order.
    const std::vector<ScrollInput>& FrameScrollEvents() const { return frameScroll_; }

    // ---- queries (state as of the last BeginFrame) ----
    bool GetKeyDown(Key key) const { return Bit(wentDown_, key); }
    bool GetKeyUp(Key key) const { return Bit(wentUp_, key); }
    bool GetKey(Key key) const { return Bit(held_, key); }
    bool AnyKeyDown() const;
    // Either Shift key is held.
    bool ShiftHeld() const { return GetKey(Key::LeftShift) || GetKey(Key::RightShift); }
    // The key's press was handled (a focused button took Enter, an ad took Escape): for the
    // rest of this frame nobody else sees it go down.
    void ConsumeKeyDown(Key key) {
        if (const auto i = static_cast<std::size_t>(key); i < kKeyCount) wentDown_[i] = false;
    }
    // "Horizontal" (Left/A -1, Right/D +1) or "Vertical" (Down/S -1, Up/W +1); -1..1.
    // Any other name is an ArgumentError.
    float GetAxis(std::string_view axis) const;

    glm::vec2 PointerPosition() const { return pointerPosition_; }
    bool PointerHeld() const { return pointerHeld_; }
    bool PointerWentDown() const { return pointerWentDown_; }
    bool PointerWentUp() const { return pointerWentUp_; }
    // The source of the last pointer event applied.
    PointerSource LastPointerSource() const { return lastSource_; }

    // Events wait to be applied, or a key is held (axes are read every frame).
    bool NeedsFrame() const;

    bool QuitRequested() const { return quitRequested_; }
    void ClearQuitRequest() { quitRequested_ = false; }

  private:
    static constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
    using KeySet = std::array<bool, kKeyCount>;
    static bool Bit(const KeySet& set, Key key) {
        const auto i = static_cast<std::size_t>(key);
        return i < kKeyCount && set[i];
    }
    struct KeyEvent {
        Key key;
        bool down;
    };

    std::vector<KeyEvent> pendingKeys_;
    std::vector<PointerInput> pendingPointer_;
    std::vector<PointerInput> framePointer_;
    std::vector<ScrollInput> pendingScroll_;
    std::vector<ScrollInput> frameScroll_;
    KeySet held_{};
    KeySet wentDown_{};
    KeySet wentUp_{};
    glm::vec2 pointerPosition_{0.0f};
    bool pointerHeld_ = false;
    bool pointerWentDown_ = false;
    bool pointerWentUp_ = false;
    PointerSource lastSource_ = PointerSource::Touch;
    bool quitRequested_ = false;
    bool keysBlocked_ = false;
    Input* previous_ = nullptr;
};

}  // namespace engine
