/*
 * Scrolls content by measuring the view and the content as boxes in the viewport's local space and
 * writing the content's anchored position. UpdateBounds fills the two cached boxes and
 * CalculateOffset says how far they are from a legal position, so the bounds must be fresh before
 * the offset is asked for. Drag, wheel, ScrollIntoView and the per-frame motion work out a
 * position and hand it to SetContentAnchored, which notifies listeners; the direct setters write
 * it themselves and notify no one. OnFrame turns drag movement into velocity_, then after release
 * spends it on inertia or the elastic spring, using prevPosition_ as the last known place.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/ui/canvas_group.h"

namespace engine {

namespace {

// Eases current towards target like a critically damped spring, updating velocity in place. The
// polynomial in e approximates exp(-x) and stays within 0 to 1 for any non-negative dt, so a long
// frame cannot make the spring diverge.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float originalTo = target;
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // The step passed the target, or had nowhere to go: land exactly on it and stop, so the spring
    // does not oscillate.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0 ? (output - originalTo) / dt : 0.0f;
    }
    return output;
}

// Turns an overshoot into the smaller distance that is shown, keeping its sign. The result
// approaches viewSize without reaching it: 100 units too far in a 400 unit view gives (1 - 1 /
// 1.1375) * 400, about 48.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport_.Get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::MarkViewport(bool on) {
    if (!on) {
        // Clipping is undone on the transform it was set on, which marked_ remembers, not on
        // whatever Viewport() returns by now.
        if (RectTransform* m = marked_.Get()) m->SetClipsChildren(false);
        marked_.Reset();
        return;
    }
    if (marked_) return;
    if (RectTransform* v = Viewport()) {
        v->SetClipsChildren(true);
        marked_ = Ref<RectTransform>(v);
    }
}

void ScrollRect::OnCreate() {
    created_ = true;
    if (clip_) MarkViewport(true);
    if (RectTransform* c = Content()) prevPosition_ = c->AnchoredPosition();
}

void ScrollRect::OnDestroy() {
    MarkViewport(false);
}

void ScrollRect::AddListener(std::function<void(glm::vec2)> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

bool ScrollRect::InputAllowed() const {
    // A true result also guarantees Content() is not null, and the drag handlers dereference it on
    // that strength.
    return IsActiveAndEnabled() && Content() && CanvasGroup::AllowsInteraction(Object());
}

void ScrollRect::UpdateBounds() const {
    // Both boxes are emptied first, so a missing viewport or content leaves zero sizes and no
    // stale values.
    view_ = {};
    contentBounds_ = {};
    RectTransform* viewport = Viewport();
    RectTransform* content = Content();
    if (!viewport) return;
    viewport->SyncHierarchy();
    const Rect vr = viewport->GetRect();
    view_ = {vr.Min(), vr.Max()};
    if (!content) return;
    content->SyncHierarchy();
    // Maps content space through the world into viewport space, where both boxes can be compared
    // directly.
    const glm::mat4 toView =
        glm::inverse(viewport->Object().WorldMatrix()) * content->Object().WorldMatrix();
    // Starting from inverted extremes lets the first corner set both ends. Taking all the corners
    // gives an axis-aligned box even when the content is rotated.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const auto& c : content->GetLocalCorners()) {
        const glm::vec2 p(toView * glm::vec4(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Content smaller than the view behaves as if it filled the view, placed by its pivot.
    glm::vec2 size = hi - lo;
    glm::vec2 centre = (hi + lo) * 0.5f;
    const glm::vec2 excess = view_.Size() - size;
    const glm::vec2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        if (excess[axis] > 0) {
            // With a 400 unit view, 100 unit content and pivot 1, the centre moves down by 300 *
            // 0.5 = 150, so the widened box keeps the content's top edge and grows downwards.
            centre[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            size[axis] = view_.Size()[axis];
        }
    }
    contentBounds_ = {centre - size * 0.5f, centre + size * 0.5f};
}

// Returns the correction that would bring the content back to its edges after moving by delta;
// zero means the position is legal. It reads the cached boxes, so delta must be relative to the
// position at the last UpdateBounds.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movement_ == MovementType::Unrestricted) return offset;
    const glm::vec2 min = contentBounds_.min + delta;
    const glm::vec2 max = contentBounds_.max + delta;
    if (horizontal_) {
        const float maxOffset = view_.max.x - max.x;
        const float minOffset = view_.min.x - min.x;
        // The left gap is tested first, so the left edge wins if both sides are off; the vertical
        // branch favours the top in the same way. The 0.001 tolerance keeps rounding noise from
        // counting as an overshoot.
        if (minOffset < -0.001f) {
            offset.x = minOffset;
        } else if (maxOffset > 0.001f) {
            offset.x = maxOffset;
        }
    }
    if (vertical_) {
        const float maxOffset = view_.max.y - max.y;
        const float minOffset = view_.min.y - min.y;
        if (maxOffset > 0.001f) {
            offset.y = maxOffset;
        } else if (minOffset < -0.001f) {
            offset.y = minOffset;
        }
    }
    return offset;
}

glm::vec2 ScrollRect::ContentPosition() const {
    const RectTransform* c = Content();
    return c ? c->AnchoredPosition() : glm::vec2(0.0f);
}

void ScrollRect::SetContentPosition(glm::vec2 p) {
    if (RectTransform* c = Content()) {
        c->SetAnchoredPosition(p);
        // Without this, a jump during a drag would be read by OnFrame as a very fast movement.
        prevPosition_ = p;
    }
}

void ScrollRect::ShiftContent(glm::vec2 delta) {
    RectTransform* c = Content();
    if (!c) return;
    c->SetAnchoredPosition(c->AnchoredPosition() + delta);
    prevPosition_ += delta;
    // OnDrag computes positions from contentStart_, so it has to shift too or the next drag event
    // would undo the move.
    contentStart_ += delta;
}

void ScrollRect::SetContentAnchored(glm::vec2 p) {
    RectTransform* c = Content();
    if (!c) return;
    const glm::vec2 current = c->AnchoredPosition();
    // A disabled axis keeps its current coordinate, whatever the caller computed for it.
    if (!horizontal_) p.x = current.x;
    if (!vertical_) p.y = current.y;
    // No change means no notification, so listeners are not called while the content rests.
    if (p == current) return;
    c->SetAnchoredPosition(p);
    UpdateBounds();
    // Iterating over a copy lets a listener call AddListener without invalidating the loop.
    const auto listeners = listeners_;
    for (const auto& l : listeners) Scene::Guard("ScrollRect listener", [&] { l(p); });
}

float ScrollRect::HorizontalNormalizedPosition() const {
    UpdateBounds();
    const float hidden = contentBounds_.Size().x - view_.Size().x;
    // Nothing is hidden, so the division below would be by about zero; the answer is then just one
    // end or the other.
    if (hidden <= 0.001f) return view_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
    // With content 1000 wide and a view of 400, 600 units are hidden; a view starting 150 units
    // into the content gives 0.25.
    return (view_.min.x - contentBounds_.min.x) / hidden;
}

float ScrollRect::VerticalNormalizedPosition() const {
    UpdateBounds();
    const float hidden = contentBounds_.Size().y - view_.Size().y;
    if (hidden <= 0.001f) return view_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
    return (view_.min.y - contentBounds_.min.y) / hidden;
}

float ScrollRect::HiddenBelow() const {
    UpdateBounds();
    return std::max(0.0f, view_.min.y - contentBounds_.min.y);
}

void ScrollRect::SetNormalized(float value, int axis) {
    RectTransform* c = Content();
    if (!c) return;
    UpdateBounds();
    const float hidden = contentBounds_.Size()[axis] - view_.Size()[axis];
    // The content's lower edge belongs value * hidden units before the view's. With 600 hidden, 1
    // puts it 600 units below and shows the top, while 0 aligns the lower edges. The value is not
    // clamped.
    const float wantedMin = view_.min[axis] - value * hidden;
    glm::vec2 anchored = c->AnchoredPosition();
    const float target = anchored[axis] + wantedMin - contentBounds_.min[axis];
    if (std::abs(anchored[axis] - target) > 0.01f) {
        anchored[axis] = target;
        c->SetAnchoredPosition(anchored);
        velocity_[axis] = 0;
        prevPosition_ = anchored;
        UpdateBounds();
    }
}

bool ScrollRect::ScrollIntoView(const RectTransform& target) {
    RectTransform* content = Content();
    RectTransform* viewport = Viewport();
    if (!content || !viewport) return false;
    // The walk starts at the parent, so the content itself does not count as a target, nor does an
    // object outside it.
    const SceneObject* above = target.Object().Parent();
    while (above && above != &content->Object()) above = above->Parent();
    if (!above) return false;
    UpdateBounds();
    target.SyncHierarchy();
    const glm::mat4 toView =
        glm::inverse(viewport->Object().WorldMatrix()) * target.Object().WorldMatrix();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const auto& c : target.GetLocalCorners()) {
        const glm::vec2 p(toView * glm::vec4(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    glm::vec2 move(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal_ : vertical_)) continue;
        // The start of a target taller than the view is what shows: top, or left.
        if (axis == 1 && hi.y > view_.max.y) {
            // Negative, as y points up: the content moves down until the target's top meets the
            // view's top.
            move.y = view_.max.y - hi.y;
        } else if (axis == 1 && lo.y < view_.min.y) {
            // The smaller move wins, so a tall target stops when its top is reached. For a view of
            // 0 to 400 and a target of -300 to 200 the choice is between 300 and 200, and 200 puts
            // the top at 400.
            move.y = std::min(view_.min.y - lo.y, view_.max.y - hi.y);
        } else if (axis == 0 && lo.x < view_.min.x) {
            move.x = view_.min.x - lo.x;
        } else if (axis == 0 && hi.x > view_.max.x) {
            // Both moves are negative and the shorter one is taken, so a target wider than the
            // view stops with its left edge showing.
            move.x = std::max(view_.max.x - hi.x, view_.min.x - lo.x);
        }
    }
    if (glm::length(move) < 0.01f) return false;
    glm::vec2 position = content->AnchoredPosition() + move;
    if (movement_ != MovementType::Unrestricted) {
        position += CalculateOffset(position - content->AnchoredPosition());
    }
    velocity_ = glm::vec2(0.0f);
    const glm::vec2 before = content->AnchoredPosition();
    SetContentAnchored(position);
    // Read back instead of reusing position, since a disabled axis or a listener may have left the
    // content elsewhere.
    prevPosition_ = content->AnchoredPosition();
    return content->AnchoredPosition() != before;
}

void ScrollRect::OnInitializePotentialDrag(const PointerEvent&) {
    // A press halts gliding content at once, before it is known whether a drag follows.
    if (InputAllowed()) velocity_ = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    if (!InputAllowed()) return;
    RectTransform* viewport = Viewport();
    // Measured from where the pointer went down, so the distance travelled before the drag was
    // recognised is not lost. If the point cannot be converted, no drag starts.
    if (!viewport || !viewport->ScreenPointToLocal(e.pressPosition, pointerStart_)) return;
    UpdateBounds();
    contentStart_ = Content()->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!dragging_ || !InputAllowed()) return;
    glm::vec2 local;
    if (!Viewport()->ScreenPointToLocal(e.position, local)) return;
    UpdateBounds();
    // Based on the start of the drag and not on the previous event, so rounding and edge
    // corrections do not accumulate.
    glm::vec2 position = contentStart_ + (local - pointerStart_);
    const glm::vec2 offset = CalculateOffset(position - Content()->AnchoredPosition());
    position += offset;
    if (movement_ == MovementType::Elastic) {
        // The offset has already put the content on the edge; subtracting the damped part lets it
        // hang over. Dragged 100 units too far in a 400 unit view, it shows about 48 past the
        // edge.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view_.Size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view_.Size().y);
    }
    SetContentAnchored(position);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(const ScrollEvent& e) {
    RectTransform* content = Content();
    if (!content || dragging_ || !InputAllowed()) return;
    glm::vec2 delta = e.delta;
    // The sign flips here and again below, so a wheel delta of -1 moves the content 160 units left
    // at the default sensitivity, revealing what lies to the right.
    if (horizontal_ && !vertical_ && delta.x == 0) delta.x = -delta.y;
    // Turning the wheel towards the user shows what lies further down.
    const glm::vec2 move(horizontal_ ? -delta.x * scrollSensitivity_ : 0.0f,
                         vertical_ ? -delta.y * scrollSensitivity_ : 0.0f);
    if (move == glm::vec2(0.0f)) return;
    UpdateBounds();
    glm::vec2 position = content->AnchoredPosition() + move;
    if (movement_ != MovementType::Unrestricted) {
        position += CalculateOffset(position - content->AnchoredPosition());
    }
    velocity_ = glm::vec2(0.0f);
    SetContentAnchored(position);
}

void ScrollRect::OnFrame() {
    RectTransform* content = Content();
    moving_ = false;
    if (!content) return;
    // Unscaled time keeps scrolling independent of the game's time scale.
    const float dt = static_cast<float>(Time::UnscaledDeltaTime());
    UpdateBounds();
    glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (!dragging_ && dt > 0 && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
        const glm::vec2 start = content->AnchoredPosition();
        glm::vec2 position = start;
        for (int axis = 0; axis < 2; ++axis) {
            const bool enabled = axis == 0 ? horizontal_ : vertical_;
            if (!enabled) {
                velocity_[axis] = 0;
                continue;
            }
            if (movement_ == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                position[axis] =
                    SmoothDamp(start[axis], start[axis] + offset[axis], speed, elasticity_, dt);
                // Dropping tiny speeds lets the velocity reach exactly zero, which moving_ needs
                // before the view can count as idle.
                if (std::abs(speed) < 1) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia_) {
                // Raising to dt makes the decay independent of frame rate. At 0.135 a speed of
                // 1000 falls to about 967 after 1/60 second and to 135 after a full second.
                velocity_[axis] *= std::pow(deceleration_, dt);
                if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movement_ == MovementType::Clamped) {
            // The bounds still describe start, so the offset is asked for relative to it.
            offset = CalculateOffset(position - start);
            position += offset;
        }
        SetContentAnchored(position);
    }
    if (dragging_ && inertia_ && dt > 0) {
        const glm::vec2 v = (content->AnchoredPosition() - prevPosition_) / dt;
        // Blends in part of the latest speed, about a sixth at 60 frames a second and all of it
        // from 0.1 seconds up. This smooths jittery input, and holding the pointer still lets the
        // speed fade before release.
        velocity_ += (v - velocity_) * std::min(1.0f, dt * 10.0f);
    }
    prevPosition_ = content->AnchoredPosition();
    moving_ = dragging_ || velocity_ != glm::vec2(0.0f) ||
              CalculateOffset(glm::vec2(0.0f)) != glm::vec2(0.0f);
}

}  // namespace engine
