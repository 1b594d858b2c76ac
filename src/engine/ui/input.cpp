/*
 * Queues key, pointer and wheel input as it arrives and turns it into per-frame state. Key,
 * pointer and wheel events are appended to pending lists and leave the visible state alone;
 * BeginFrame then replays the lists in order, updates what is held, and records the edges and
 * event lists that stay readable until the next BeginFrame. Queries on them give the same answer
 * throughout a frame, except for a press that was consumed. Instances form a stack through a
 * file-level pointer, so the newest one is current.
 */
#include "engine/ui/input.h"

#include <algorithm>
#include <cctype>

#include "engine/errors.h"

namespace engine {

namespace {

Input* g_input = nullptr;

// The order must match Key, because the enum value is the index. The assertion below checks the
// count alone: two swapped names would still compile.
constexpr const char* kKeyNames[] = {
    "Unknown",   "Escape",    "Enter",      "Space",       "Tab",
    "Backspace", "Delete",    "Insert",     "Home",        "End",
    "PageUp",    "PageDown",  "Up",         "Down",        "Left",
    "Right",     "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt",  "A",          "B",           "C",
    "D",         "E",         "F",          "G",           "H",
    "I",         "J",         "K",          "L",           "M",
    "N",         "O",         "P",          "Q",           "R",
    "S",         "T",         "U",          "V",           "W",
    "X",         "Y",         "Z",          "Digit0",      "Digit1",
    "Digit2",    "Digit3",    "Digit4",     "Digit5",      "Digit6",
    "Digit7",    "Digit8",    "Digit9",     "F1",          "F2",
    "F3",        "F4",        "F5",         "F6",          "F7",
    "F8",        "F9",        "F10",        "F11",         "F12"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<std::size_t>(Key::Count));

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower needs a value that fits unsigned char, so a char that may be negative has to be
        // cast first.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

const char* KeyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < static_cast<std::size_t>(Key::Count) ? kKeyNames[i] : "Unknown";
}

std::optional<Key> KeyFromName(std::string_view name) {
    // Aliases are tried first because the table holds a single name per key. "Back" means Escape
    // here, while "Backspace" still reaches the table.
    if (EqualsNoCase(name, "Esc") || EqualsNoCase(name, "Back")) return Key::Escape;
    if (EqualsNoCase(name, "Return")) return Key::Enter;
    if (EqualsNoCase(name, "Shift")) return Key::LeftShift;
    if (EqualsNoCase(name, "Ctrl") || EqualsNoCase(name, "Control")) return Key::LeftControl;
    if (EqualsNoCase(name, "Alt")) return Key::LeftAlt;
    if (name.size() == 1) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        // Relies on A to Z, and Digit0 to Digit9 below, being contiguous in Key: "c" becomes 'C',
        // 2 past 'A', hence Key::C, and "7" gives Key::Digit7.
        if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
        if (c >= '0' && c <= '9')
            return static_cast<Key>(static_cast<int>(Key::Digit0) + (c - '0'));
    }
    // Starts at 1 so that the text "Unknown" gives nullopt rather than Key::Unknown.
    for (std::size_t i = 1; i < static_cast<std::size_t>(Key::Count); ++i) {
        if (EqualsNoCase(name, kKeyNames[i])) return static_cast<Key>(i);
    }
    return std::nullopt;
}

Input::Input() : previous_(g_input) {
    g_input = this;
}

Input::~Input() {
    // previous_ must be null or still alive here, so nested instances have to end in the reverse
    // order of their creation.
    if (g_input == this) g_input = previous_;
}

Input& Input::Current() {
    if (!g_input) throw NullReferenceError("No input service is running");
    return *g_input;
}

Input* Input::TryCurrent() {
    return g_input;
}

void Input::PointerDown(glm::vec2 p, PointerSource source) {
    pendingPointer_.push_back({PointerAction::Down, p, source});
}
void Input::PointerMove(glm::vec2 p, PointerSource source) {
    pendingPointer_.push_back({PointerAction::Move, p, source});
}
void Input::PointerUp(glm::vec2 p, PointerSource source) {
    pendingPointer_.push_back({PointerAction::Up, p, source});
}

void Input::PointerLeave() {
    // A leave carries no position of its own, so it repeats the one last applied; moves still in
    // the queue are not reflected in it.
    pendingPointer_.push_back({PointerAction::Leave, pointerPosition_, PointerSource::Mouse});
}

void Input::Scroll(glm::vec2 p, glm::vec2 notches) {
    if (notches != glm::vec2(0.0f)) pendingScroll_.push_back({p, notches});
}

void Input::KeyDown(Key key) {
    if (keysBlocked_) return;
    if (key != Key::Unknown && key < Key::Count) pendingKeys_.push_back({key, true});
}

void Input::SetKeysBlocked(bool blocked) {
    keysBlocked_ = blocked;
    if (!blocked) return;
    // Queued releases are kept, so a held key may end up with two. BeginFrame reports the first
    // and ignores the second, because held_ is false by then.
    std::erase_if(pendingKeys_, [](const KeyEvent& e) { return e.down; });
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (held_[i]) pendingKeys_.push_back({static_cast<Key>(i), false});
    }
}

void Input::KeyUp(Key key) {
    if (key != Key::Unknown && key < Key::Count) pendingKeys_.push_back({key, false});
}

void Input::ReleaseAll() {
    // Clearing comes first, or the releases queued below would be lost too. A press that was still
    // pending vanishes without a release, since held_ does not know of it yet.
    pendingKeys_.clear();
    pendingPointer_.clear();
    pendingScroll_.clear();
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (held_[i]) pendingKeys_.push_back({static_cast<Key>(i), false});
    }
    if (pointerHeld_) pendingPointer_.push_back({PointerAction::Up, pointerPosition_, lastSource_});
}

bool Input::NeedsFrame() const {
    if (!pendingKeys_.empty() || !pendingPointer_.empty() || quitRequested_) return true;
    return std::any_of(held_.begin(), held_.end(), [](bool held) { return held; });
}

void Input::BeginFrame() {
    // Edges last one frame. A key pressed and released between two frames sets both wentDown_ and
    // wentUp_ and ends with held_ false, so GetKeyDown reports a quick tap that GetKey misses.
    wentDown_.fill(false);
    wentUp_.fill(false);
    for (const auto& e : pendingKeys_) {
        const auto i = static_cast<std::size_t>(e.key);
        if (e.down) {
            // Key repeat from the platform is not a new press.
            if (!held_[i]) wentDown_[i] = true;
            held_[i] = true;
        } else {
            if (held_[i]) wentUp_[i] = true;
            held_[i] = false;
        }
    }
    pendingKeys_.clear();

    pointerWentDown_ = pointerWentUp_ = false;
    framePointer_.clear();
    for (const auto& e : pendingPointer_) {
        switch (e.action) {
            case PointerAction::Down:
                // Down at (10,10) followed by Down at (50,50) is passed on as Down (10,10), Up
                // (10,10), Down (50,50), so presses and releases stay paired for whoever reads the
                // list.
                if (pointerHeld_) {
                    // A second down without an up (lost event): close the first press.
                    framePointer_.push_back({PointerAction::Up, pointerPosition_, lastSource_});
                    pointerWentUp_ = true;
                }
                pointerHeld_ = true;
                pointerWentDown_ = true;
                break;
            case PointerAction::Move:
                break;
            case PointerAction::Leave:
                framePointer_.push_back(e);
                continue;  // the position stays where the mouse was last seen
            case PointerAction::Up:
                // The continue skips the end of the loop, so a stray release changes neither
                // position nor source and is not listed.
                if (!pointerHeld_) continue;  // stray release
                pointerHeld_ = false;
                pointerWentUp_ = true;
                break;
        }
        // Updated after the switch, because the Up inserted for a lost release needs the previous
        // position and source.
        pointerPosition_ = e.position;
        lastSource_ = e.source;
        framePointer_.push_back(e);
    }
    pendingPointer_.clear();
    // The swap hands over the new turns and keeps the old buffer for reuse; it still holds last
    // frame's turns until the clear.
    frameScroll_.swap(pendingScroll_);
    pendingScroll_.clear();
}

bool Input::AnyKeyDown() const {
    // A press taken by ConsumeKeyDown no longer counts here.
    return std::any_of(wentDown_.begin(), wentDown_.end(), [](bool b) { return b; });
}

float Input::GetAxis(std::string_view axis) const {
    float negative = 0, positive = 0;
    if (axis == "Horizontal") {
        negative = (GetKey(Key::Left) || GetKey(Key::A)) ? 1.0f : 0.0f;
        positive = (GetKey(Key::Right) || GetKey(Key::D)) ? 1.0f : 0.0f;
    } else if (axis == "Vertical") {
        negative = (GetKey(Key::Down) || GetKey(Key::S)) ? 1.0f : 0.0f;
        positive = (GetKey(Key::Up) || GetKey(Key::W)) ? 1.0f : 0.0f;
    } else {
        throw ArgumentError("Input Axis " + std::string(axis) + " is not setup.");
    }
    // Opposite keys held together cancel to 0, while two keys for the same side, such as Right and
    // D, still give 1.
    return positive - negative;
}

}  // namespace engine
