/*
 * Moves a keyboard focus among the buttons that can be reached now, clicks the focused one and
 * builds the ring that marks it. Key handling works on a freshly computed focus order, so a button
 * that was hidden or covered drops out without any notice. The remembered button and the flag for
 * its ring are separate: a pointer press hides the ring but keeps the button, and the next Tab
 * goes on from there. Moves end in Focus, which also scrolls the button into view.
 */
#include "engine/ui/keyboard_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/input.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// The scroll view whose content holds `object`, if any.
ScrollRect* ScrollerOf(const SceneObject& object) {
    // Searches outwards from the parent. The object must lie in the scroll view's content: for a
    // button beside the content, the search goes on to the next scroll view out.
    for (const SceneObject* o = object.Parent(); o; o = o->Parent()) {
        auto* scroll = o->GetComponent<ScrollRect>();
        if (!scroll || !scroll->IsActiveAndEnabled() || !scroll->Content()) continue;
        for (const SceneObject* c = &object; c; c = c->Parent()) {
            if (c == &scroll->Content()->Object()) return scroll;
        }
    }
    return nullptr;
}

bool Overlaps(const RectF& a, const RectF& b) {
    // The comparisons are strict, so rectangles that merely share an edge do not overlap: for
    // 0..10 and 10..20 the test 10 < 10 fails.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Pre-order, as the interface system walks (and draws) the tree.
template <class Fn>
void WalkDrawn(SceneObject& o, Fn&& fn) {
    // Each early return prunes the whole subtree, so the children of an object without a
    // RectTransform are not visited either.
    if (!o.ActiveInHierarchy()) return;
    const auto* rect = o.GetComponent<RectTransform>();
    if (!rect || IsStowed(*rect)) return;
    fn(o);
    for (const auto& child : o.Children()) WalkDrawn(*child, fn);
}

}  // namespace

std::vector<Button*> KeyboardFocus::FocusOrder() const {
    ui_.Layout();
    const SceneObject* blocker = ui_.TopBlocker();
    const glm::vec2 screenSize = ui_.GetScreen().Size();
    const RectF screen{0, 0, screenSize.x, screenSize.y};
    // With a blocker, collecting starts once the walk reaches it. The blocker itself is left out,
    // but its children are walked afterwards and so count as above it.
    bool above = blocker == nullptr;
    std::vector<Button*> order;
    for (Canvas* canvas : ui_.RootCanvases()) {
        WalkDrawn(canvas->Object(), [&](SceneObject& o) {
            if (&o == blocker) {
                above = true;
                return;
            }
            if (!above) return;
            auto* button = o.GetComponent<Button>();
            if (!button || !button->IsInteractable() || !UiDriver::IsVisible(o)) return;
            const RectF r = o.GetComponent<RectTransform>()->ScreenRect();
            if (r.w <= 0 || r.h <= 0) return;
            // One that covers the screen is a backdrop (tap outside to close), not a target.
            if (r.x <= 0 && r.y <= 0 && r.x + r.w >= screen.w && r.y + r.h >= screen.h) return;
            if (!Overlaps(r, screen) && !ScrollerOf(o)) return;
            order.push_back(button);
        });
    }
    return order;
}

Button* KeyboardFocus::Focused() const {
    return focused_.Get();
}

bool KeyboardFocus::RingRequested() const {
    return keyboardUsed_ && focused_.Get();
}

void KeyboardFocus::Focus(Button* button) {
    focused_ = Ref<Button>(button);
    keyboardUsed_ = button != nullptr;
    if (!button) return;
    if (ScrollRect* scroll = ScrollerOf(button->Object())) {
        scroll->ScrollIntoView(*button->GetComponent<RectTransform>());
    }
}

void KeyboardFocus::Step(int direction) {
    const auto order = FocusOrder();
    if (order.empty()) return;
    const auto at = std::find(order.begin(), order.end(), focused_.Get());
    std::size_t next;
    // Nothing is focused, or the focused button has left the order: enter at the first button
    // going forwards, at the last going back.
    if (at == order.end()) {
        next = direction > 0 ? 0 : order.size() - 1;
    } else {
        const auto i = static_cast<std::size_t>(at - order.begin());
        // Adding the size before subtracting keeps the unsigned index from wrapping below zero:
        // with 3 buttons, back from 0 gives (0 + 3 - 1) % 3 = 2.
        next = direction > 0 ? (i + 1) % order.size() : (i + order.size() - 1) % order.size();
    }
    Focus(order[next]);
}

void KeyboardFocus::MoveTowards(glm::vec2 direction) {
    const auto order = FocusOrder();
    if (order.empty()) return;
    Button* current = focused_.Get();
    // The order holds no null, so passing this test also proves that current is not null.
    if (std::find(order.begin(), order.end(), current) == order.end()) {
        Focus(order.front());
        return;
    }
    const glm::vec2 from = current->GetComponent<RectTransform>()->ScreenCenter();
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : order) {
        if (b == current) continue;
        const glm::vec2 d = b->GetComponent<RectTransform>()->ScreenCenter() - from;
        const float along = glm::dot(d, direction);
        // `direction` is a unit vector along one axis, so `along` is a distance in pixels. The
        // half pixel keeps buttons in the same row from counting as above or below through
        // rounding.
        if (along <= 0.5f) continue;
        // Straight ahead wins over nearer but off to the side.
        const float aside = std::abs(d.x * direction.y - d.y * direction.x);
        // Going up, a button at d = (30, -100) has along 100 and aside 30, so it scores 160; one
        // at (0, -150) scores 150 and wins. On a tie the earlier in drawing order stays.
        const float score = along + 2.0f * aside;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    // At the edge the focus stays, still shown.
    Focus(best ? best : current);
}

void KeyboardFocus::Process(Input& input) {
    for (const PointerInput& e : input.FramePointerEvents()) {
        if (e.action == PointerAction::Down) keyboardUsed_ = false;
    }
    if (input.GetKeyDown(Key::Tab)) {
        input.ConsumeKeyDown(Key::Tab);
        Step(input.ShiftHeld() ? -1 : 1);
    }
    // Screen directions: y grows downwards.
    const std::pair<Key, glm::vec2> arrows[] = {
        {Key::Up, {0, -1}}, {Key::Down, {0, 1}}, {Key::Left, {-1, 0}}, {Key::Right, {1, 0}}};
    for (const auto& [key, direction] : arrows) {
        // With no button to go to, the arrow is left unconsumed for other readers of the key.
        if (!input.GetKeyDown(key) || FocusOrder().empty()) continue;
        input.ConsumeKeyDown(key);
        MoveTowards(direction);
    }
    for (const Key key : {Key::Enter, Key::Space}) {
        if (!input.GetKeyDown(key) || !RingRequested()) continue;
        // The button may have been hidden or covered since it got the ring; then the key does
        // nothing here and stays unconsumed.
        const auto order = FocusOrder();
        Button* button = focused_.Get();
        if (std::find(order.begin(), order.end(), button) == order.end()) continue;
        // Consumed before the click, so that code run by Click no longer sees the key go down.
        // Leaving the loop afterwards gives one click even when Enter and Space arrive in the same
        // frame.
        input.ConsumeKeyDown(key);
        button->Click();
        break;
    }
}

std::vector<ImageDraw> KeyboardFocus::Ring(const RectF& rect, float pixelsPerUnit,
                                           const std::optional<RectF>& clip) {
    // Whole pixels, and at least 2: a scale of 0.5 gives 3, while 0.2 gives 1.2, which rounds to 1
    // and is raised to 2.
    const float band = std::max(2.0f, std::round(kBandUnits * pixelsPerUnit));
    std::vector<ImageDraw> draws;
    // Four sides of the frame between `inner` grown by `band` and `inner`.
    auto frame = [&](const RectF& inner, Color color) {
        const RectF o{inner.x - band, inner.y - band, inner.w + 2 * band, inner.h + 2 * band};
        // The top and bottom sides include the corners and the other two fit between them, so the
        // sides do not overlap.
        const RectF sides[] = {{o.x, o.y, o.w, band},
                               {o.x, inner.y + inner.h, o.w, band},
                               {o.x, inner.y, band, inner.h},
                               {inner.x + inner.w, inner.y, band, inner.h}};
        for (const RectF& side : sides) {
            ImageDraw d;
            d.dest = side;
            d.color = color;
            d.clip = clip;
            draws.push_back(d);
        }
    };
    // Both frames lie outside `rect`. With rect.x = 100 and a band of 3, the inner one covers 97
    // to 100 on the left and the outer one 94 to 97.
    frame({rect.x - band, rect.y - band, rect.w + 2 * band, rect.h + 2 * band}, kRingOuter);
    frame(rect, kRingInner);
    return draws;
}

}  // namespace engine
