/*
 * Computes the rectangle of an interface object from its anchors, pivot and size against its
 * parent's rectangle, and keeps that in step with the object's plain local position. Setters first
 * sync, so a position written directly on the object is turned into an anchored one under the old
 * shape, then change fields and write the local position back. Shape changes are reported to the
 * layout system, pure moves are not. Screen queries sync the chain of parents before multiplying
 * matrices. While fields are being applied in bulk, several setters only store values, and
 * EndFields does the work once.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_kind.h"

namespace engine {

// Marks layouts for another pass when a setter really changed the rectangle's shape (anchors,
// pivot or size); moves alone leave the layouts as they are.
class RectTransform::ShapeWatch {
  public:
    // Remembers the old shape; must be constructed before the fields change. Declared at the top
    // of a setter, it compares on scope exit, after the last write.
    explicit ShapeWatch(const RectTransform& rt)
        : rt_(rt),
          min_(rt.anchorMin_),
          max_(rt.anchorMax_),
          pivot_(rt.pivot_),
          size_(rt.sizeDelta_) {}
    ~ShapeWatch() {
        // Exact comparison, so setting a value equal to the current one marks nothing.
        if (min_ != rt_.anchorMin_ || max_ != rt_.anchorMax_ || pivot_ != rt_.pivot_ ||
            size_ != rt_.sizeDelta_) {
            MarkLayoutForRebuild(rt_);
        }
    }
    ShapeWatch(const ShapeWatch&) = delete;
    ShapeWatch& operator=(const ShapeWatch&) = delete;

  private:
    const RectTransform& rt_;
    glm::vec2 min_, max_, pivot_, size_;
};

RectTransform& CreateUiObject(Scene& scene, std::string name, SceneObject* parent) {
    auto& o = scene.CreateObject(std::move(name), parent);
    return o.AddComponent<RectTransform>();
}

// Looks at the direct parent object only: one without a RectTransform in between cuts the chain.
RectTransform* RectTransform::ParentRectTransform() const {
    SceneObject* p = Object().Parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    const RectTransform* p = ParentRectTransform();
    return p ? p->GetRect() : Rect{};
}

// The origin is the pivot, so moving the object never changes this rectangle. Parent width 200,
// anchors 0.25 to 0.75, size delta 20 and pivot 0.5 give width 200 * 0.5 + 20 = 120, running from
// -60 to 60.
Rect RectTransform::RectIn(const Rect& parentRect) const {
    const glm::vec2 size = parentRect.Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Climbs through all parent rectangles on every call, which is why setters fetch the parent's
// rectangle once and pass it on.
Rect RectTransform::GetRect() const {
    return RectIn(ParentRect());
}

// The point in the parent's local units from which the anchored position is measured: the pivot's
// share of the way between the anchors. With a parent from -100 to 100, anchors 0.25 and 0.75 and
// pivot 0, it is -100 + 200 * 0.25 = -50.
glm::vec2 RectTransform::ReferencePoint(const Rect& parentRect) const {
    return parentRect.Min() + parentRect.Size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

// Leaves z alone and skips the object's setter when x and y already match. The value is kept in
// written_, which is how SyncIn later recognises a move made by someone else.
void RectTransform::WriteLocal(glm::vec2 v) const {
    const glm::vec3& lp = Object().LocalPosition();
    if (lp.x != v.x || lp.y != v.y) Object().SetLocalPosition({v.x, v.y, lp.z});
    written_ = v;
    synced_ = true;
}

void RectTransform::SyncIn(const Rect& parentRect) const {
    const glm::vec2 ref = ReferencePoint(parentRect);
    const glm::vec2 current(Object().LocalPosition());
    // A local position we did not write came from a direct move: it wins. Before the first
    // sync, a non-zero local position means the object was placed before it had a rect.
    const bool movedDirectly = synced_ ? current != written_ : current != glm::vec2(0.0f);
    if (movedDirectly) {
        anchored_ = current - ref;
        written_ = current;
        synced_ = true;
    } else {
        // Not moved directly, but the parent's rectangle may have changed: if the reference goes
        // from 100 to 120 with anchored 10, the position goes from 110 to 130.
        WriteLocal(ref + anchored_);
    }
}

void RectTransform::Sync() const {
    SyncIn(ParentRect());
}

void RectTransform::SyncHierarchy() const {
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r; r = r->ParentRectTransform()) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

glm::vec2 RectTransform::AnchoredPosition() const {
    Sync();
    return anchored_;
}

namespace {
// The shape before the fields being applied (one instance at a time, on the scene's thread).
struct ShapeBefore {
    const RectTransform* owner = nullptr;
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
} g_before;
}  // namespace

// Until EndFields, setters that test inFields_ store values without syncing or marking. The single
// g_before means that a second instance beginning here takes over the saved shape.
void RectTransform::BeginFields() {
    g_before = {this, anchorMin_, anchorMax_, pivot_, sizeDelta_, anchored_};
    inFields_ = true;
    fieldsAnchored_ = false;
}

void RectTransform::EndFields() {
    if (!inFields_) return;
    inFields_ = false;
    if (g_before.owner != this) return;
    g_before.owner = nullptr;
    const glm::vec2 min = anchorMin_, max = anchorMax_, pivot = pivot_, size = sizeDelta_;
    const glm::vec2 anchored = anchored_;
    // Puts the old shape back before the watch is built, so the watch sees old against new and the
    // sync below measures a direct move from the old reference point.
    anchorMin_ = g_before.anchorMin;
    anchorMax_ = g_before.anchorMax;
    pivot_ = g_before.pivot;
    sizeDelta_ = g_before.sizeDelta;
    anchored_ = g_before.anchored;
    const ShapeWatch watch(*this);
    const Rect pr = ParentRect();
    // A direct move before the fields counts, as the first setter's sync would take it.
    SyncIn(pr);
    anchorMin_ = min;
    anchorMax_ = max;
    pivot_ = pivot;
    sizeDelta_ = size;
    // Without an explicit anchored position, the one the sync has just settled stays, including a
    // direct move.
    if (fieldsAnchored_) anchored_ = anchored;
    WriteLocal(ReferencePoint(pr) + anchored_);
}

// Needs no sync first, because the given value replaces any pending direct move.
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    if (inFields_) {
        anchored_ = v;
        fieldsAnchored_ = true;
        return;
    }
    const Rect pr = ParentRect();
    anchored_ = v;
    WriteLocal(ReferencePoint(pr) + v);
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    if (inFields_) {
        anchorMin_ = min;
        anchorMax_ = max;
        return;
    }
    const ShapeWatch watch(*this);
    const Rect pr = ParentRect();
    // Syncing after the anchors changed would measure a direct move from the wrong reference
    // point. The anchored position is kept, so the object itself moves: in a parent from -100 to
    // 100 with anchored 10, going from anchors 0 to 1 takes it from -90 to 110.
    SyncIn(pr);
    anchorMin_ = min;
    anchorMax_ = max;
    WriteLocal(ReferencePoint(pr) + anchored_);
}

void RectTransform::SetPivot(glm::vec2 v) {
    if (inFields_) {
        pivot_ = v;
        return;
    }
    const ShapeWatch watch(*this);
    const Rect pr = ParentRect();
    SyncIn(pr);
    pivot_ = v;
    WriteLocal(ReferencePoint(pr) + anchored_);
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    if (inFields_) {
        sizeDelta_ = v;
        return;
    }
    const ShapeWatch watch(*this);
    Sync();
    // The reference point does not depend on the size, so no new local position has to be written.
    sizeDelta_ = v;
}

glm::vec2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

// Moves the lower-left corner and keeps the upper-right one. With size 100, pivot 0.5 and anchored
// 0, the minimum is -50; setting -30 gives offset 20, size 80 and anchored 10, so the maximum is
// still 10 + 40 = 50. OffsetMin also syncs, which makes anchored_ current for the last line.
void RectTransform::SetOffsetMin(glm::vec2 v) {
    const ShapeWatch watch(*this);
    const glm::vec2 offset = v - OffsetMin();
    sizeDelta_ -= offset;
    SetAnchoredPosition(anchored_ + offset * (glm::vec2(1.0f) - pivot_));
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    const ShapeWatch watch(*this);
    const glm::vec2 offset = v - OffsetMax();
    sizeDelta_ += offset;
    SetAnchoredPosition(anchored_ + offset * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const ShapeWatch watch(*this);
    const int i = static_cast<int>(axis);
    const Rect pr = ParentRect();
    SyncIn(pr);
    // Takes off what the anchors already stretch: in a parent 200 wide with anchors 0 and 1, a
    // size of 150 needs a delta of -50.
    sizeDelta_[i] = size - pr.Size()[i] * (anchorMax_[i] - anchorMin_[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    const ShapeWatch watch(*this);
    const int axis = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
    const bool end = edge == RectEdge::Top || edge == RectEdge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    const Rect pr = ParentRect();
    SyncIn(pr);
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    // The inset counts inwards, hence negative from the top or right. Right edge, inset 10, size
    // 50, pivot 0.5: anchored is -10 - 25 = -35, so the right side lies at -35 + 25 = -10.
    anchored_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    WriteLocal(ReferencePoint(pr) + anchored_);
}

// Positions count from the parent's top-left corner, downwards on the vertical axis: pos 30, size
// 40, pivot 0.5 gives -30 - 20 = -50, with the top at -30. Unlike the setters it has no
// ShapeWatch, so it marks no layout.
void RectTransform::DriveAlongAxis(const Rect& parentRect, int axis, float pos, float size,
                                   bool setSize) {
    SyncIn(parentRect);
    // Sets the anchors of both axes, so the other axis's anchored value is now measured from the
    // corner too. With anchors together, the size delta is the whole size.
    anchorMin_ = anchorMax_ = glm::vec2(0.0f, 1.0f);
    if (setSize) sizeDelta_[axis] = size;
    const float s = sizeDelta_[axis];
    anchored_[axis] = axis == 0 ? pos + s * pivot_[axis] : -pos - s * (1.0f - pivot_[axis]);
    WriteLocal(ReferencePoint(parentRect) + anchored_);
}

void RectTransform::SetSizeIn(const Rect& parentRect, int axis, float size) {
    const ShapeWatch watch(*this);
    sizeDelta_[axis] = size - parentRect.Size()[axis] * (anchorMax_[axis] - anchorMin_[axis]);
}

glm::vec3 RectTransform::LocalPosition() const {
    return Object().LocalPosition();
}

void RectTransform::SetLocalPosition(const glm::vec3& p) {
    const Rect pr = ParentRect();
    Object().SetLocalPosition(p);
    SyncIn(pr);
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = GetRect();
    return {glm::vec3(r.XMin(), r.YMin(), 0), glm::vec3(r.XMin(), r.YMax(), 0),
            glm::vec3(r.XMax(), r.YMax(), 0), glm::vec3(r.XMax(), r.YMin(), 0)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    SyncHierarchy();
    auto corners = GetLocalCorners();
    const glm::mat4 m = Object().WorldMatrix();
    for (auto& c : corners) c = glm::vec3(m * glm::vec4(c, 1.0f));
    return corners;
}

glm::mat4 RectTransform::LocalToScreenMatrix() const {
    SyncHierarchy();
    glm::mat4 m(1.0f);
    for (const SceneObject* o = &Object(); o; o = o->Parent()) {
        // Parent matrices go on the left, so a point passes through the innermost object first.
        m = o->LocalMatrix() * m;
        // A root canvas maps straight to the screen, whatever its own parents do.
        if (auto* rt = o->GetComponent<RectTransform>()) {
            if (Canvas* c = rt->GetParts().canvas; c && c->IsRootCanvas()) break;
        }
    }
    return m;
}

namespace {

float ScreenHeightFor(const SceneObject& o) {
    if (Canvas* c = Canvas::RootCanvasOf(o)) return c->ScreenSize().y;
    if (Screen* s = Screen::TryCurrent()) return static_cast<float>(s->Height());
    // With neither canvas nor screen, the flip in ScreenRect merely negates y.
    return 0.0f;
}

}  // namespace

// Bounding box of the four transformed corners, so a rotated object gets a larger, upright box.
// Local y runs up and the result runs down from the top: height 1080 with corners from y 100 to
// 300 gives y 780 and height 200.
RectF RectTransform::ScreenRect() const {
    const glm::mat4 m = LocalToScreenMatrix();
    const auto corners = GetLocalCorners();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const auto& c : corners) {
        const glm::vec2 p(m * glm::vec4(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float h = ScreenHeightFor(Object());
    return {lo.x, h - hi.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 RectTransform::ScreenCenter() const {
    const RectF r = ScreenRect();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

bool RectTransform::ScreenPointToLocal(glm::vec2 screenPixels, glm::vec2& local) const {
    const glm::mat4 m = LocalToScreenMatrix();
    // A zero scale on any axis leaves no inverse; `local` is then untouched.
    if (glm::abs(glm::determinant(m)) < 1e-12f) return false;
    const float h = ScreenHeightFor(Object());
    const glm::vec4 p = glm::inverse(m) * glm::vec4(screenPixels.x, h - screenPixels.y, 0, 1);
    local = glm::vec2(p);
    return true;
}

namespace {
std::uint64_t g_pass = 0;
std::uint64_t g_nextPass = 0;
}  // namespace

// Nested scopes take fresh numbers from g_nextPass, so an inner pass never reuses an outer one's
// check, and leaving it restores the outer number. Zero means outside any pass.
RectTransform::PassScope::PassScope() : previous_(g_pass) {
    g_pass = ++g_nextPass;
}
RectTransform::PassScope::~PassScope() {
    g_pass = previous_;
}
std::uint64_t RectTransform::PassScope::Current() {
    return g_pass;
}

const RectTransform::Parts& RectTransform::GetParts() const {
    // Within one pass the component list is compared once per object; outside a pass it is
    // compared on every call.
    if (g_pass != 0 && partsPass_ == g_pass && partsValid_) return parts_;
    partsPass_ = g_pass;
    const auto& components = Object().Components();
    bool valid = partsValid_ && partsKey_.size() == components.size();
    for (std::size_t i = 0; valid && i < components.size(); ++i) {
        // Owner comparison: no locking, and a freed component's block cannot be reused
        // while we hold a weak reference to it. Destroyed components leave the list in the
        // same step as they die, so no liveness check is needed.
        valid =
            !partsKey_[i].owner_before(components[i]) && !components[i].owner_before(partsKey_[i]);
    }
    if (valid) {
        // Clip requests change without the component list changing, so the cached flag is
        // refreshed here.
        parts_.clipsChildren = clipRequests_ > 0;
        return parts_;
    }
    Parts p;
    partsKey_.clear();
    for (const auto& c : components) {
        // Dead components enter the key as well, or its length would differ from the list and
        // force a rebuild each time.
        partsKey_.push_back(c);
        if (!c->IsAlive()) continue;
        Component* raw = c.get();
        const std::uint32_t kind = raw->KindBits();
        if (kind == 0) continue;
        // The casts trust KindBits: a class reporting a bit must derive from the matching type.
        // The first component of a kind wins, while graphics are all collected in component order.
        if ((kind & kUiCanvas) && !p.canvas) p.canvas = static_cast<Canvas*>(raw);
        if ((kind & kUiCanvasGroup) && !p.group) p.group = static_cast<CanvasGroup*>(raw);
        if ((kind & kUiMask) && !p.mask) p.mask = static_cast<Mask*>(raw);
        if ((kind & kUiLayoutGroup) && !p.layoutGroup) {
            p.layoutGroup = static_cast<LayoutGroup*>(raw);
        }
        if ((kind & kUiLayoutElement) && !p.layoutElement) {
            p.layoutElement = static_cast<LayoutElement*>(raw);
        }
        if ((kind & kUiSizeFitter) && !p.fitter) p.fitter = static_cast<ContentSizeFitter*>(raw);
        if (kind & kUiGraphic) p.graphics.push_back(static_cast<Graphic*>(raw));
    }
    p.clipsChildren = clipRequests_ > 0;
    parts_ = std::move(p);
    partsValid_ = true;
    return parts_;
}

void RectTransform::SetClipsChildren(bool clips) {
    // Counts requests rather than storing a flag: two requests and one withdrawal still clip.
    // Surplus withdrawals stop at zero.
    SetDrawValue(clipRequests_, std::max(0, clipRequests_ + (clips ? 1 : -1)));
}

}  // namespace engine
