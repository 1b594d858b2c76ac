#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/ui/ui_fwd.h"

namespace engine {

class Container;
class Input;
class TextBoundaries;

// A one-line text box. A tap on it (its Button) or the keyboard focus landing on it gives it
// the text focus: the system's text input then runs (a phone raises its soft keyboard) until
// the focus goes. Committed text goes in at the caret, an input method's composition shows
// underlined at the caret until it is committed or dropped; Backspace and Delete remove a
// whole user-perceived character, Left/Right/Home/End move, Ctrl+A selects everything (typing
// replaces it), Ctrl+V pastes, and Escape or the clear button empties it. A text longer than
// the box scrolls so the caret stays in view. The caret blinks for a few seconds after the
// last change, then stays steady so an idle screen draws nothing.
class TextField : public Component {
  public:
    static void Describe(TypeDescription<TextField>& d);

    // Seconds the caret blinks after the last input, and its half period.
    static constexpr double kBlinkSeconds = 5.0;
    static constexpr double kBlinkHalfPeriod = 0.5;

    void Inject(Container& container) override;
    void OnCreate() override;
    void OnDestroy() override;

    const std::string& Value() const { return value_; }
    // Replaces the text, caret at its end; listeners run when it changed.
    void SetValue(std::string value);
    void SetValueWithoutNotify(std::string value);
    void Clear() { SetValue({}); }
    // Listeners run after each change of the committed text.
    void AddListener(std::function<void(const std::string&)> listener);

    // The input method's text being composed (not part of Value until committed).
    const std::string& Composition() const { return composition_; }
    // Byte offset of the caret in Value.
    std::size_t Caret() const { return caret_; }
    bool HasSelection() const { return selectionAnchor_ != caret_; }
    bool IsFocused() const { return focused_; }
    // Takes or gives up the text focus (through the interface system).
    void Focus();
    void Blur();
    // The caret shows now (it is off in the dark half of a blink).
    bool CaretShown() const;
    // The offset, in the box's units, that the text is scrolled by.
    float ScrollOffset() const { return scroll_; }

    // ---- driven by the interface system ----
    void GainedFocus();
    // Drops any composition.
    void LostFocus();
    // The frame's text events and editing keys; the keys it uses are consumed.
    void ProcessInput(Input& input, double now);
    // Blink state at `now`; true when what is shown changed.
    void Tick(double now);
    // Seconds from `now` until the caret's look changes by itself (Engine::kNever: never).
    double SecondsUntilChange(double now) const;

  private:
    void Insert(const std::string& text);
    void DeleteSelection();
    void Changed(bool notify);
    void Touched(double now);
    void UpdateVisuals();
    float WidthOf(const std::string& text) const;

    Ref<Text> text_;
    Ref<Text> placeholder_;
    Ref<Image> caretMark_;
    Ref<Image> underline_;
    Ref<Image> selection_;
    Ref<Button> clearButton_;
    Ref<RectTransform> viewport_;
    Ref<Button> button_;

    const TextBoundaries* boundaries_ = nullptr;
    std::string value_;
    std::string composition_;
    std::size_t caret_ = 0;
    std::size_t selectionAnchor_ = 0;
    bool focused_ = false;
    double lastInput_ = 0;
    bool caretOn_ = false;
    float scroll_ = 0;
    std::vector<std::function<void(const std::string&)>> listeners_;
};

}  // namespace engine
