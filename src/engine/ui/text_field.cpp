/*
 * Edits one line of UTF-8 text held as a committed value, a caret and a selection anchor, with a
 * separate composition string drawn at the caret. ProcessInput applies the frame's text events,
 * then the editing keys, and reports the net result once through Changed, which redraws before
 * calling listeners. The caret and anchor are byte offsets that must stay within the value, so
 * code that replaces the value resets them before the redraw. Focus is routed through UiSystem
 * when there is one and is otherwise set on the field directly. Blinking is derived from the time
 * of the last input.
 */
#include "engine/ui/text_field.h"

#include <algorithm>
#include <cmath>

#include "engine/container.h"
#include "engine/engine.h"
#include "engine/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_boundaries.h"
#include "engine/ui/text_input_host.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Steps over code points where no grapheme service is bound.
const TextBoundaries& FallbackBoundaries() {
    // Static, because the fields keep a plain pointer to it.
    static const TextBoundaries boundaries;
    return boundaries;
}

// A pasted or committed text stays on one line.
std::string OneLine(std::string text) {
    // Replacement is byte for byte, so the length is unchanged and "\r\n" becomes two spaces.
    // These ASCII values do not occur inside multi-byte UTF-8 sequences, so no character is
    // damaged.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return text;
}

void SetShownIfAny(SceneObject* object, bool shown) {
    // SetActive is called only on a real change, as UpdateVisuals runs on every edit and blink.
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

}  // namespace

void TextField::Describe(TypeDescription<TextField>& d) {
    d.Field("text", &TextField::text_)
        .Field("placeholder", &TextField::placeholder_)
        .Field("caret", &TextField::caretMark_)
        .Field("underline", &TextField::underline_)
        .Field("selection", &TextField::selection_)
        .Field("clearButton", &TextField::clearButton_)
        .Field("viewport", &TextField::viewport_);
}

void TextField::Inject(Container& container) {
    boundaries_ = container.TryResolve<TextBoundaries>();
}

void TextField::OnCreate() {
    // ProcessInput dereferences this pointer without a check, so it has to be set by the time
    // input arrives.
    if (!boundaries_) boundaries_ = &FallbackBoundaries();
    button_ = Ref<Button>(GetComponent<Button>());
    if (Button* b = button_.Get()) {
        // The callback holds a Ref and not a bare this, so a click after the field is gone does
        // nothing.
        b->AddListener([self = Ref<TextField>(this)] {
            if (TextField* field = self.Get()) field->Focus();
        });
    }
    if (Button* clear = clearButton_.Get()) {
        clear->AddListener([self = Ref<TextField>(this)] {
            if (TextField* field = self.Get()) field->Clear();
        });
    }
    UpdateVisuals();
}

void TextField::OnDestroy() {
    // A page that closes under a composing field must not leave text input running.
    if (!focused_) return;
    if (UiSystem* ui = UiSystem::TryCurrent()) ui->FocusTextField(nullptr);
    // The state is also cleared here, which covers the case where no UiSystem exists.
    composition_.clear();
    focused_ = false;
}

void TextField::AddListener(std::function<void(const std::string&)> listener) {
    listeners_.push_back(std::move(listener));
}

void TextField::SetValue(std::string value) {
    // Normalising comes before the comparison, so "a\nb" set over "a b" counts as no change and
    // leaves the caret alone.
    value = OneLine(std::move(value));
    if (value == value_) return;
    value_ = std::move(value);
    caret_ = selectionAnchor_ = value_.size();
    Changed(true);
}

// Unlike SetValue, this moves the caret to the end and redraws even when the text is the same.
void TextField::SetValueWithoutNotify(std::string value) {
    value_ = OneLine(std::move(value));
    caret_ = selectionAnchor_ = value_.size();
    Changed(false);
}

void TextField::Focus() {
    if (UiSystem* ui = UiSystem::TryCurrent()) {
        ui->FocusTextField(this);
    } else {
        GainedFocus();
    }
}

void TextField::Blur() {
    if (!focused_) return;
    // The system's focus is released only if this field holds it; otherwise another field would
    // lose its focus.
    if (UiSystem* ui = UiSystem::TryCurrent(); ui && ui->FocusedTextField() == this) {
        ui->FocusTextField(nullptr);
    } else {
        LostFocus();
    }
}

void TextField::GainedFocus() {
    // Focusing a field that already has the focus keeps its caret and selection.
    if (focused_) return;
    focused_ = true;
    caret_ = selectionAnchor_ = value_.size();
    // Tick and SecondsUntilChange compare their `now` with this time, so they must be given the
    // same clock.
    Touched(Time::RealSinceStart());
    UpdateVisuals();
}

void TextField::LostFocus() {
    if (!focused_) return;
    focused_ = false;
    composition_.clear();
    // Collapses the selection onto the caret, so it does not reappear with the next focus.
    selectionAnchor_ = caret_;
    UpdateVisuals();
}

bool TextField::CaretShown() const {
    return focused_ && caretOn_;
}

void TextField::Touched(double now) {
    lastInput_ = now;
    // The caret is lit at once on any input, and the blink restarts from its bright half.
    caretOn_ = true;
}

void TextField::Tick(double now) {
    if (!focused_) return;
    const double since = now - lastInput_;
    // Lit during the first half of every one-second cycle: 0.7 seconds after input it is dark, at
    // 1.2 lit again, and from 5 seconds on it stays lit. The clamp to zero covers a `now` earlier
    // than the last input.
    const bool on = since >= kBlinkSeconds ||
                    std::fmod(std::max(0.0, since), 2 * kBlinkHalfPeriod) < kBlinkHalfPeriod;
    if (on == caretOn_) return;
    caretOn_ = on;
    UpdateVisuals();
}

double TextField::SecondsUntilChange(double now) const {
    if (!focused_) return Engine::kNever;
    const double since = std::max(0.0, now - lastInput_);
    // The steady phase has begun. A caret still dark needs one more Tick right away to light it; a
    // lit one needs nothing more.
    if (since >= kBlinkSeconds) return caretOn_ ? Engine::kNever : 0.0;
    // The next half-period edge: 0.7 seconds after input it is at 1.0, so the wait is 0.3. The cap
    // below makes the start of the steady phase count as an edge too.
    const double next = (std::floor(since / kBlinkHalfPeriod) + 1) * kBlinkHalfPeriod;
    return std::min(next, kBlinkSeconds) - since;
}

void TextField::DeleteSelection() {
    if (!HasSelection()) return;
    // The caret may lie on either side of the anchor, depending on how the selection was made.
    const std::size_t from = std::min(caret_, selectionAnchor_);
    const std::size_t to = std::max(caret_, selectionAnchor_);
    value_.erase(from, to - from);
    caret_ = selectionAnchor_ = from;
}

void TextField::Insert(const std::string& text) {
    // Deleting first leaves the caret at the start of the removed range, where the new text
    // belongs.
    DeleteSelection();
    const std::string line = OneLine(text);
    value_.insert(caret_, line);
    caret_ += line.size();
    selectionAnchor_ = caret_;
}

void TextField::Changed(bool notify) {
    UpdateVisuals();
    if (!notify) return;
    // Listeners get a copy, so one that calls SetValue does not alter the string the others are
    // being given.
    const std::string value = value_;
    for (const auto& listener : listeners_) listener(value);
}

void TextField::ProcessInput(Input& input, double now) {
    if (!focused_) return;
    // The state before the frame is kept so that changes are judged by their net effect: typing a
    // letter and erasing it in the same frame notifies no one.
    const std::string before = value_;
    const std::size_t caretBefore = caret_, anchorBefore = selectionAnchor_;
    const std::string compositionBefore = composition_;
    for (const TextInputEvent& e : input.FrameTextEvents()) {
        if (e.kind == TextInputEvent::Kind::Composition) {
            // Composing over a selection replaces it, as typing would.
            if (!e.text.empty()) DeleteSelection();
            // A composition event carries the whole text being composed, so it replaces the
            // previous one; an empty text drops it.
            composition_ = OneLine(e.text);
        } else {
            composition_.clear();
            Insert(e.text);
        }
    }
    // Consuming a key once it is used keeps it from triggering anything else that reads key
    // presses this frame.
    auto take = [&](Key key) {
        if (!input.GetKeyDown(key)) return false;
        input.ConsumeKeyDown(key);
        return true;
    };
    // Space arrives as text too; its key must not click the focused button.
    take(Key::Space);
    // Judged after the text events, so a commit in this frame already hands the editing keys back
    // to the field.
    const bool composing = !composition_.empty();
    // While composing, the input method owns the editing keys.
    if (!composing) {
        const TextBoundaries& b = *boundaries_;
        if (take(Key::Backspace)) {
            if (HasSelection()) {
                DeleteSelection();
            } else if (caret_ > 0) {
                // The boundary service decides how many bytes go. With the caret after a two-byte
                // "é", Previous returns 0 for offset 2 and both bytes are erased.
                const std::size_t from = b.Previous(value_, caret_);
                value_.erase(from, caret_ - from);
                caret_ = selectionAnchor_ = from;
            }
        }
        if (take(Key::Delete)) {
            if (HasSelection()) {
                DeleteSelection();
            } else if (caret_ < value_.size()) {
                value_.erase(caret_, b.Next(value_, caret_) - caret_);
            }
        }
        if (take(Key::Left)) {
            // With a selection the arrow does not step; it drops the selection and puts the caret
            // at its near edge.
            caret_ =
                HasSelection() ? std::min(caret_, selectionAnchor_) : b.Previous(value_, caret_);
            selectionAnchor_ = caret_;
        }
        if (take(Key::Right)) {
            caret_ = HasSelection() ? std::max(caret_, selectionAnchor_) : b.Next(value_, caret_);
            selectionAnchor_ = caret_;
        }
        if (take(Key::Home)) caret_ = selectionAnchor_ = 0;
        if (take(Key::End)) caret_ = selectionAnchor_ = value_.size();
        if (input.ControlHeld()) {
            // This moves just the caret and anchor, so the field is redrawn but listeners are not
            // called.
            if (take(Key::A)) {
                selectionAnchor_ = 0;
                caret_ = value_.size();
            }
            if (take(Key::V)) {
                UiSystem* ui = UiSystem::TryCurrent();
                TextInputHost* host = ui ? ui->GetTextInputHost() : nullptr;
                // Insert turns line breaks into spaces and replaces any selection. Without a host
                // the key is still consumed and the text stays as it is.
                if (host) Insert(host->ClipboardText());
            }
        }
        if (input.GetKeyDown(Key::Escape) && !value_.empty()) {
            // Emptying comes first; an empty field lets the back key through.
            input.ConsumeKeyDown(Key::Escape);
            value_.clear();
            caret_ = selectionAnchor_ = 0;
        }
    }
    const bool enter = take(Key::Enter);
    const bool valueChanged = value_ != before;
    if (valueChanged || caret_ != caretBefore || selectionAnchor_ != anchorBefore ||
        composition_ != compositionBefore) {
        Touched(now);
        Changed(valueChanged);
    }
    // Focus is given up last, so listeners have seen this frame's text before the field loses it.
    if (enter) Blur();
}

float TextField::WidthOf(const std::string& text) const {
    const Text* t = text_.Get();
    if (!t || text.empty()) return 0;
    UiSystem* ui = UiSystem::TryCurrent();
    Renderer* r = ui ? ui->GetRenderer() : nullptr;
    if (!r) {
        // Without a renderer (no window, tests) every code point counts as half an em.
        const auto points = std::count_if(text.begin(), text.end(), [](char c) {
            // Counts the bytes that start a code point. "héllo" has six bytes but five code
            // points, so at font size 20 it measures 50.
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        return static_cast<float>(points) * static_cast<float>(t->FontSize()) * 0.5f;
    }
    const Canvas* canvas = Canvas::RootCanvasOf(t->Object());
    const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    // Measures at the pixel size used on screen, then converts back to canvas units: size 20 at
    // scale 1.5 is measured at 30 pixels, and a result of 90 pixels is 60 units.
    const int px = std::max(1, static_cast<int>(std::lround(t->FontSize() * scale)));
    return r->MeasureText(t->GetFont().get(), text, px, 0).x / scale;
}

void TextField::UpdateVisuals() {
    // The composition is spliced in for display and value_ stays untouched. The min matters
    // because substr throws when its start lies past the end.
    const std::string shown =
        value_.substr(0, caret_) + composition_ + value_.substr(std::min(caret_, value_.size()));
    SetShownIfAny(placeholder_ ? &placeholder_.Get()->Object() : nullptr, shown.empty());
    SetShownIfAny(clearButton_ ? &clearButton_.Get()->Object() : nullptr, !value_.empty());
    Text* text = text_.Get();
    if (!text) return;
    text->SetText(shown);
    const float caretX = WidthOf(value_.substr(0, caret_) + composition_);
    const float width = WidthOf(shown);
    const float caretWidth = 4.0f;
    float view = width + caretWidth;
    // Before the first layout the box has no width yet: nothing is scrolled then.
    if (RectTransform* vp = viewport_.Get(); vp && vp->RectSize().x > 0) view = vp->RectSize().x;
    // Scroll only as far as keeps the caret inside, and never past the text's end.
    if (caretX - scroll_ > view - caretWidth) scroll_ = caretX - view + caretWidth;
    // In a box 100 wide with a 4 unit caret, a caret at 150 scrolls the text by 54, so the caret
    // fills the last 4 units. This line handles the opposite case, a caret left of the visible
    // part.
    if (caretX < scroll_) scroll_ = caretX;
    // After a deletion the old scroll may exceed what the shorter text needs, and this pulls it
    // back. The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires.
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, width + caretWidth - view));
    if (auto* rt = text->GetRectTransform()) {
        rt->SetAnchoredPosition({-scroll_, rt->AnchoredPosition().y});
        rt->SetSizeDelta({width + caretWidth, rt->SizeDelta().y});
    }
    auto place = [](Image* image, float x, float w) {
        if (!image) return;
        if (auto* rt = image->GetRectTransform()) {
            rt->SetAnchoredPosition({x, rt->AnchoredPosition().y});
            rt->SetSizeDelta({w, rt->SizeDelta().y});
        }
    };
    if (Image* caret = caretMark_.Get()) {
        SetShownIfAny(&caret->Object(), CaretShown());
        place(caret, caretX - scroll_, caretWidth);
    }
    if (Image* underline = underline_.Get()) {
        SetShownIfAny(&underline->Object(), focused_ && !composition_.empty());
        // The underline runs from the insertion point to the drawn caret, which sits after the
        // composition, so its width is that of the composed text.
        const float start = WidthOf(value_.substr(0, caret_));
        place(underline, start - scroll_, caretX - start);
    }
    if (Image* selection = selection_.Get()) {
        SetShownIfAny(&selection->Object(), focused_ && HasSelection());
        if (HasSelection()) {
            // These widths leave out the composition, which is sound because ProcessInput deletes
            // the selection when composing starts.
            const float a = WidthOf(value_.substr(0, std::min(caret_, selectionAnchor_)));
            const float b = WidthOf(value_.substr(0, std::max(caret_, selectionAnchor_)));
            place(selection, a - scroll_, b - a);
        }
    }
}

}  // namespace engine
