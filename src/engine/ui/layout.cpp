#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/ui/graphic.h"

namespace engine {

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
        if (min >= 0) s.min = min;
        if (preferred >= 0) s.preferred = preferred;
        if (flexible >= 0) s.flexible = flexible;
    }
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() const {
    // Within one layout pass the children do not change.
    const std::uint64_t pass = RectTransform::PassScope::Current();
    if (pass != 0 && pass == childrenPass_) return children_;
    childrenPass_ = pass;
    std::vector<RectTransform*>& out = children_;
    out.clear();
    out.reserve(Object().ChildCount());
    for (const auto& child : Object().Children()) {
        if (!child->IsLive() || !child->ActiveInHierarchy()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        const LayoutElement* e = rt->GetParts().layoutElement;
        if (e && e->Enabled() && e->IgnoreLayout()) continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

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
        s.min = s.preferred = child.SizeDelta()[axis];
    } else {
        s = LayoutSizesOf(child, axis);
    }
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::TotalsOf(const std::vector<RectTransform*>& children,
                                                      int axis) const {
    const float padding =
        static_cast<float>(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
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
    if (!alongOtherAxis && !children.empty()) {
        t.min -= spacing_;
        t.preferred -= spacing_;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::Totals(int axis) const {
    return TotalsOf(LayoutChildren(), axis);
}

void HorizontalOrVerticalLayoutGroup::Arrange(const Rect& ownRect) {
    const auto& children = LayoutChildren();
    if (children.empty()) return;
    ArrangeAxis(children, ownRect, 0);
    ArrangeAxis(children, ownRect, 1);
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
            const float upper = std::max(c.min, c.flexible > 0 ? size : c.preferred);
            const float required = std::clamp(inner, c.min, upper);
            const float start = StartOffset(axis, size, required);
            if (control) {
                child->DriveAlongAxis(ownRect, axis, start, required, true);
            } else {
                const float inCell = (required - child->SizeDelta()[axis]) * alignment;
                child->DriveAlongAxis(ownRect, axis, start + inCell, 0, false);
            }
        }
        return;
    }

    const LayoutSizes totals = TotalsOf(children, axis);
    float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    float flexibleMultiplier = 0;
    const float surplus = size - totals.preferred;
    if (surplus > 0) {
        if (totals.flexible == 0) {
            pos = StartOffset(axis, size, totals.preferred - padding);
        } else {
            flexibleMultiplier = surplus / totals.flexible;
        }
    }
    float minMaxLerp = 0;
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
        pos += childSize + spacing_;
    }
}

}  // namespace engine
