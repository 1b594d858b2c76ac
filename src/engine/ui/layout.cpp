/*
 * Works out how much room objects want and places the children of horizontal and vertical groups
 * in a line. Sizes flow up: a group's totals come from its children, which may be groups
 * themselves. Positions flow down: Arrange takes the group's own rectangle and drives the children
 * inside it. Results are cached until a mark or a new scene structure version drops them; marks
 * climb through the ancestors, and file-level counters let a repeated mark stop early. Extents
 * recorded after arranging let a binary search find the children in view.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/ui/graphic.h"

namespace engine {

// Axis 0 is width, 1 is height. Graphics and an enabled group compete by maximum, then an enabled
// LayoutElement overrides them, so it can also lower a value: a graphic preferring 80 with an
// element preferring 50 gives 50.
LayoutSizes LayoutSizesOf(const RectTransform& rect, int axis) {
    LayoutSizes s;
    const auto& parts = rect.GetParts();
    for (const Graphic* g : parts.graphics) {
        if (g->Enabled()) s.preferred = std::max(s.preferred, g->PreferredSize()[axis]);
    }
    if (parts.layoutGroup && parts.layoutGroup->Enabled()) {
        const LayoutSizes t = parts.layoutGroup->Totals(axis);
        s.min = std::max(s.min, t.min);
        s.preferred = std::max(s.preferred, t.preferred);
        s.flexible = std::max(s.flexible, t.flexible);
    }
    if (const LayoutElement* e = parts.layoutElement; e && e->Enabled()) {
        const float min = axis == 0 ? e->MinWidth() : e->MinHeight();
        const float preferred = axis == 0 ? e->PreferredWidth() : e->PreferredHeight();
        const float flexible = axis == 0 ? e->FlexibleWidth() : e->FlexibleHeight();
        // A negative value means the element leaves that size alone.
        if (min >= 0) s.min = min;
        if (preferred >= 0) s.preferred = preferred;
        if (flexible >= 0) s.flexible = flexible;
    }
    // Done last, since an override can raise min above preferred: a graphic preferring 80 with an
    // element minimum of 100 ends at 100.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

namespace {
// Counts real arrangements, not calls to Arrange that found nothing to do.
std::uint64_t g_arranges = 0;
std::uint64_t g_marks = 0;
// Bumped whenever a group uses what a mark cleared (arranges, sums its children, lists them).
std::uint64_t g_consumed = 0;

// Marks the groups from `from` up to the root. When 100 texts in one group change in a row, the
// first climbs the whole way and the other 99 stop at that group, as long as no group is used in
// between.
void MarkGroupsFrom(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->Parent()) {
        const auto* rt = o->GetComponent<RectTransform>();
        if (!rt) continue;
        LayoutGroup* g = rt->GetParts().layoutGroup;
        if (!g) continue;
        // Marked before with nothing read since: every group above it is still marked too.
        // Counted all the same, so that a layout pass is due whatever ran in between.
        if (g->MarkedSinceLastUse()) {
            ++g_marks;
            return;
        }
        // The order matters: MarkDirty withdraws the stamp that NoteAncestorsMarked then sets. The
        // stamp is set before the ancestors are reached, which holds because nothing in this loop
        // uses a group.
        g->MarkDirty();
        g->NoteAncestorsMarked();
    }
}
}  // namespace

bool IsStowed(const RectTransform& rect) {
    const LayoutElement* e = rect.GetParts().layoutElement;
    return e && e->Enabled() && e->Stowed();
}

void MarkLayoutForRebuild(const Component& changed) {
    // Starts at the component's own object, so a group on that same object is marked as well.
    // Without an object nothing is marked.
    MarkGroupsFrom(changed.ObjectOrNull());
}

std::uint64_t LayoutGroup::ArrangeCount() {
    return g_arranges;
}

std::uint64_t LayoutGroup::StructureVersion() const {
    const SceneObject* o = ObjectOrNull();
    // A group without an object reports version 0 instead of reaching for a scene.
    return o ? o->GetScene().StructureVersion() : 0;
}

std::uint64_t LayoutMarkCount() {
    return g_marks;
}

bool LayoutGroup::MarkedSinceLastUse() const {
    // g_consumed is shared by all groups, so a use of one group outdates the stamps of the others
    // too. That costs an extra climb at worst, but does not skip a needed mark.
    return dirty_ && markedAt_ == g_consumed;
}

void LayoutGroup::NoteAncestorsMarked() {
    markedAt_ = g_consumed;
}

void LayoutGroup::MarkDirty() {
    ++g_marks;
    // A direct call marks this group alone, so it must not claim that the groups above are marked;
    // the next climb then goes on past it.
    markedAt_ = kNotMarked;
    dirty_ = true;
    childrenValid_ = false;
    totalsValid_[0] = totalsValid_[1] = false;
}

LayoutSizes LayoutGroup::Totals(int axis) const {
    const std::uint64_t version = StructureVersion();
    // A structure change can add or remove children without a mark, so both axes are dropped, not
    // just the one asked for.
    if (totalsVersion_ != version) {
        totalsValid_[0] = totalsValid_[1] = false;
        totalsVersion_ = version;
    }
    if (!totalsValid_[axis]) {
        // Counted before computing, so that a mark arriving after this use climbs all the way
        // again.
        ++g_consumed;
        totals_[axis] = ComputeTotals(axis);
        totalsValid_[axis] = true;
    }
    return totals_[axis];
}

bool LayoutGroup::Arrange(const Rect& ownRect) {
    const std::uint64_t version = StructureVersion();
    // The rectangle belongs to the test because a resized group must place its children again even
    // when nothing in it changed.
    if (!dirty_ && arrangedVersion_ == version && arrangedRect_ == ownRect) return false;
    ++g_arranges;
    ++g_consumed;
    // Taken before the children are driven, to tell afterwards whether the group's own needs have
    // moved.
    const LayoutSizes before[2] = {Totals(0), Totals(1)};
    ArrangeChildren(ownRect);
    // Cleared after driving the children, so a mark that doing so puts on this group is cleared
    // with it.
    dirty_ = false;
    arrangedVersion_ = version;
    arrangedRect_ = ownRect;
    // New widths can change what wrapped texts need: then the groups above arrange again.
    totalsValid_[0] = totalsValid_[1] = false;
    const LayoutSizes after[2] = {Totals(0), Totals(1)};
    for (int axis = 0; axis < 2; ++axis) {
        if (before[axis].min != after[axis].min ||
            before[axis].preferred != after[axis].preferred ||
            before[axis].flexible != after[axis].flexible) {
            // Starts at the parent, leaving this group clean. For instance, a text squeezed to
            // half its width may now need 40 units of height instead of 20, and the group above
            // has to make room for that.
            MarkGroupsFrom(Object().Parent());
            break;
        }
    }
    return true;
}

// The returned reference is to the cache itself: the next rebuild changes its contents in place,
// so don't keep it across changes to the scene.
const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() const {
    // Kept until the scene's structure changes or the group is marked.
    const std::uint64_t version = StructureVersion();
    if (childrenValid_ && childrenVersion_ == version) return children_;
    ++g_consumed;
    childrenValid_ = true;
    childrenVersion_ = version;
    std::vector<RectTransform*>& out = children_;
    out.clear();
    childIndices_.clear();
    allChildrenArranged_ = true;
    out.reserve(Object().ChildCount());
    const auto& children = Object().Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto& child = children[i];
        // Inactive, stowed and rect-less children are skipped without clearing
        // allChildrenArranged_. That flag drops for a child that is not live or ignores layout,
        // since such a child keeps a place the group did not give it.
        if (!child->ActiveInHierarchy()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        const LayoutElement* e = rt->GetParts().layoutElement;
        if (IsStowed(*rt)) continue;
        if (!child->IsLive() || (e && e->Enabled() && e->IgnoreLayout())) {
            allChildrenArranged_ = false;
            continue;
        }
        out.push_back(rt);
        // Runs parallel to children_: if the second of three children is inactive, the indices are
        // 0 and 2.
        childIndices_.push_back(i);
    }
    return out;
}

const std::vector<std::size_t>& LayoutGroup::LayoutChildIndices() const {
    // Called for its side effect: it refreshes the indices together with the list.
    LayoutChildren();
    return childIndices_;
}

bool LayoutGroup::ArrangesAllChildren() const {
    LayoutChildren();
    return allChildrenArranged_;
}

bool LayoutGroup::ChildrenInView(const glm::mat4&, float, const RectF&, std::size_t&,
                                 std::size_t&) const {
    // False means that no range is known; first and last are left untouched.
    return false;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // The alignment values form a 3 by 3 grid, row by row. Value 5 gives 5 % 3 = 2, so 1.0 (the
    // far end) across, and 5 / 3 = 1, so 0.5 (the middle) down.
    const int a = static_cast<int>(childAlignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// `required` excludes padding. With 300 available, padding 10 left and 20 right, and 170 required,
// the surplus is 100, so centred content starts at 10 + 50 = 60. A negative surplus moves the
// start back by the same share, so centred content overflows on both sides.
float LayoutGroup::StartOffset(int axis, float available, float required) const {
    const float withPadding =
        required + static_cast<float>(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
    const float surplus = available - withPadding;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) +
           surplus * AlignmentOnAxis(axis);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child,
                                                        int axis) const {
    const bool control = axis == 0 ? controlWidth_ : controlHeight_;
    const bool expand = axis == 0 ? expandWidth_ : expandHeight_;
    LayoutSizes s;
    if (!control) {
        // The group does not set this size, so the child's present size serves as both minimum and
        // preferred and it is not shrunk in the calculation.
        s.min = s.preferred = child.SizeDelta()[axis];
    } else {
        s = LayoutSizesOf(child, axis);
    }
    // Expanding gives the child's slot a share of spare room even if the child asks for none; a
    // larger share of its own is kept.
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::TotalsOf(const std::vector<RectTransform*>& children,
                                                      int axis) const {
    const float padding =
        static_cast<float>(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
    // True when `axis` runs across the line of children (width in a vertical group). Across the
    // line the largest child counts; along it the sizes add up.
    const bool alongOtherAxis = vertical_ != (axis == 1);
    LayoutSizes t{padding, padding, 0};
    for (const RectTransform* child : children) {
        const LayoutSizes c = ChildSizes(*child, axis);
        if (alongOtherAxis) {
            t.min = std::max(c.min + padding, t.min);
            t.preferred = std::max(c.preferred + padding, t.preferred);
            t.flexible = std::max(c.flexible, t.flexible);
        } else {
            t.min += c.min + spacing_;
            t.preferred += c.preferred + spacing_;
            t.flexible += c.flexible;
        }
    }
    // The loop added a gap after the last child as well. With padding 20, spacing 10 and three
    // children of 50, the total is 20 + 3 * 60 - 10 = 190. Without children the totals are just
    // the padding.
    if (!alongOtherAxis && !children.empty()) {
        t.min -= spacing_;
        t.preferred -= spacing_;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::ComputeTotals(int axis) const {
    return TotalsOf(LayoutChildren(), axis);
}

void HorizontalOrVerticalLayoutGroup::ArrangeChildren(const Rect& ownRect) {
    const auto& children = LayoutChildren();
    // Dropped before the early return, so an emptied group does not keep the extents of its former
    // children.
    extentsValid_ = false;
    if (children.empty()) return;
    // Width goes first, because the height a wrapped text needs depends on the width it was just
    // given.
    ArrangeAxis(children, ownRect, 0);
    ArrangeAxis(children, ownRect, 1);
    RecordExtents(children, ownRect);
}

// Records each child's interval along the line, x for a horizontal group and -y for a vertical
// one, so that values grow in child order. ChildrenInView may search them only if both ends rise
// or stay equal from child to child; the first child to break that clears extentsOrdered_ and ends
// the recording.
void HorizontalOrVerticalLayoutGroup::RecordExtents(const std::vector<RectTransform*>& children,
                                                    const Rect& ownRect) {
    const int axis = vertical_ ? 1 : 0;
    const float sign = vertical_ ? -1.0f : 1.0f;
    extentLo_.resize(children.size());
    extentHi_.resize(children.size());
    extentsOrdered_ = true;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const RectTransform& child = *children[i];
        // A fitter resizes the child when it is walked, after this: its extent is unknown.
        if (const ContentSizeFitter* f = child.GetParts().fitter; f && f->Enabled()) {
            extentsOrdered_ = false;
            break;
        }
        const Rect r = child.RectIn(ownRect);
        const SceneObject& o = child.Object();
        float lo, hi;
        // Without rotation or scale the rectangle merely shifts, which spares building the matrix.
        if (o.LocalRotation() == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) &&
            o.LocalScale() == glm::vec3(1.0f)) {
            lo = o.LocalPosition()[axis] + r.Min()[axis];
            hi = o.LocalPosition()[axis] + r.Max()[axis];
        } else {
            const glm::mat4 m = o.LocalMatrix();
            const glm::vec2 corners[4] = {{r.XMin(), r.YMin()},
                                          {r.XMin(), r.YMax()},
                                          {r.XMax(), r.YMax()},
                                          {r.XMax(), r.YMin()}};
            // A turned or scaled child is measured by the lowest and highest of its four
            // transformed corners.
            lo = std::numeric_limits<float>::max();
            hi = std::numeric_limits<float>::lowest();
            for (const glm::vec2& c : corners) {
                const float v = (m * glm::vec4(c, 0.0f, 1.0f))[axis];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        // Negating reverses the interval, hence the swap: y from -50 to -10 becomes 10 to 50.
        if (sign < 0) std::swap(lo, hi);
        lo *= sign;
        hi *= sign;
        // Non-finite values are refused, because comparisons with NaN are false and would slip
        // through the order test.
        if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi ||
            (i > 0 && (lo < extentLo_[i - 1] || hi < extentHi_[i - 1]))) {
            extentsOrdered_ = false;
            break;
        }
        extentLo_[i] = lo;
        extentHi_[i] = hi;
    }
    extentsValid_ = true;
}

// Gives the half-open range [first, last) of layout children that may touch the clip, or false
// when no range can be worked out. The range may include a few children just outside.
bool HorizontalOrVerticalLayoutGroup::ChildrenInView(const glm::mat4& m, float screenHeight,
                                                     const RectF& clip, std::size_t& first,
                                                     std::size_t& last) const {
    if (!extentsValid_ || !extentsOrdered_) return false;
    const std::size_t n = LayoutChildren().size();
    // A different count means the extents belong to an earlier list of children.
    if (n == 0 || extentLo_.size() != n) return false;
    // Only a group drawn without rotation maps its line straight onto one screen axis.
    if (m[1][0] != 0 || m[0][1] != 0 || m[2][0] != 0 || m[2][1] != 0) return false;
    // Screen position (top-left origin) of a point at `k` along the line.
    float slope, offset, clipLo, clipHi;
    if (vertical_) {
        // With m11 = 2, m31 = 900 and height 1000, a key of 10 (y = -10) lands at 100 + 2 * 10 =
        // 120, the same as 1000 - (2 * -10 + 900).
        slope = m[1][1];  // key is -y; screen y is height - (m11 y + m31)
        offset = screenHeight - m[3][1];
        clipLo = clip.y;
        clipHi = clip.y + clip.h;
    } else {
        slope = m[0][0];
        offset = m[3][0];
        clipLo = clip.x;
        clipHi = clip.x + clip.w;
    }
    if (slope == 0 || !std::isfinite(slope) || !std::isfinite(offset)) return false;
    // Wholly before / after the clip with room for rounding (one margin for all, so the
    // tests stay ordered); the walk tests the rest exactly.
    const float reach = std::max(std::abs(extentLo_[0]), std::abs(extentHi_[n - 1]));
    const float margin = 2.0f + 1e-5f * (std::abs(offset) + std::abs(slope) * reach);
    const auto span = [&](std::size_t i, float& a, float& b) {
        a = offset + slope * extentLo_[i];
        b = offset + slope * extentHi_[i];
        // A negative slope mirrors the interval on screen.
        if (a > b) std::swap(a, b);
    };
    const auto before = [&](std::size_t i) {
        float a, b;
        span(i, a, b);
        return b < clipLo - margin;
    };
    const auto after = [&](std::size_t i) {
        float a, b;
        span(i, a, b);
        return a > clipHi + margin;
    };
    // With a negative slope the first children lie beyond the far edge of the clip, so the two
    // tests trade places and both searches keep working.
    const bool forward = slope > 0;
    const auto leading = [&](std::size_t i) { return forward ? before(i) : after(i); };
    const auto trailing = [&](std::size_t i) { return forward ? after(i) : before(i); };
    // Finds the first child that is not leading. With 100 rows of 50, offset -1000, slope 1 and a
    // clip from 0 to 200, the margin is 2.06 and rows 0 to 18 are skipped. The second search stops
    // at row 25, so the range is 19 to 24.
    std::size_t lo = 0, hi = n;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (leading(mid)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    first = lo;
    // lo stays at `first`, so last cannot fall below it; with nothing in view the two are equal.
    hi = n;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (!trailing(mid)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    last = lo;
    return true;
}

void HorizontalOrVerticalLayoutGroup::ArrangeAxis(const std::vector<RectTransform*>& children,
                                                  const Rect& ownRect, int axis) {
    const float size = ownRect.Size()[axis];
    const bool control = axis == 0 ? controlWidth_ : controlHeight_;
    const float alignment = AlignmentOnAxis(axis);
    const bool alongOtherAxis = vertical_ != (axis == 1);
    const float padding =
        static_cast<float>(axis == 0 ? padding_.Horizontal() : padding_.Vertical());

    if (alongOtherAxis) {
        const float inner = size - padding;
        for (RectTransform* child : children) {
            const LayoutSizes c = ChildSizes(*child, axis);
            // Taking at least c.min keeps the upper bound from falling below the lower one, which
            // clamp requires. In a size of 200 with padding 20, a child with minimum 50 and
            // preferred 120 gets 120, or the full 180 if it is flexible.
            const float upper = std::max(c.min, c.flexible > 0 ? size : c.preferred);
            const float required = std::clamp(inner, c.min, upper);
            const float start = StartOffset(axis, size, required);
            if (control) {
                child->DriveAlongAxis(ownRect, axis, start, required, true);
            } else {
                // Moves the child within its slot without resizing it; an offset arises when
                // expanding made the slot larger than the child.
                const float inCell = (required - child->SizeDelta()[axis]) * alignment;
                child->DriveAlongAxis(ownRect, axis, start + inCell, 0, false);
            }
        }
        return;
    }

    // Summed afresh instead of taken from Totals, whose cached height may date from before the new
    // widths.
    const LayoutSizes totals = TotalsOf(children, axis);
    float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    float flexibleMultiplier = 0;
    const float surplus = size - totals.preferred;
    if (surplus > 0) {
        if (totals.flexible == 0) {
            // The totals already contain the padding and StartOffset adds it again, so it is taken
            // off first.
            pos = StartOffset(axis, size, totals.preferred - padding);
        } else {
            // Spare room is split by flexible weight: 200 left over for weights 1 and 3 gives 50
            // per unit, so 50 and 150.
            flexibleMultiplier = surplus / totals.flexible;
        }
    }
    float minMaxLerp = 0;
    // Guards the division. When the totals are equal, a factor of 0 loses nothing. Otherwise a
    // size of 150 between a minimum of 100 and a preferred 200 gives 0.5, and children get half
    // the way from minimum to preferred; below the minimum they keep it and overflow.
    if (totals.min != totals.preferred) {
        minMaxLerp = std::clamp((size - totals.min) / (totals.preferred - totals.min), 0.0f, 1.0f);
    }
    for (RectTransform* child : children) {
        const LayoutSizes c = ChildSizes(*child, axis);
        float childSize = c.min + (c.preferred - c.min) * minMaxLerp;
        childSize += c.flexible * flexibleMultiplier;
        if (control) {
            child->DriveAlongAxis(ownRect, axis, pos, childSize, true);
        } else {
            const float inCell = (childSize - child->SizeDelta()[axis]) * alignment;
            child->DriveAlongAxis(ownRect, axis, pos + inCell, 0, false);
        }
        // Advances by the slot, not by the child's own size, so a child the group does not resize
        // still leaves its whole slot free.
        pos += childSize + spacing_;
    }
}

}  // namespace engine
