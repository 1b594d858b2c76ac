#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene.h"
#include "engine/ui/layout_epoch.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_kind.h"

namespace engine {

template <class T>
class TypeDescription;

// Where children sit inside a layout group's free space.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Minimum, preferred and flexible size of an interface object along one axis.
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

// The layout sizes of an object along `axis` (0 horizontal, 1 vertical): the largest of
// its graphics' natural sizes and its layout group's totals, overridden by the values set
// on its LayoutElement.
LayoutSizes LayoutSizesOf(const RectTransform& rect, int axis);

// Overrides the layout sizes of its object (a negative value leaves that size alone), or
// takes the object out of its parent's layout.
class LayoutElement : public Component {
  public:
    std::uint32_t KindBits() const override { return kUiLayoutElement; }
    // Authored fields.
    static void Describe(TypeDescription<LayoutElement>& d);

    bool IgnoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool on) { SetLayoutValue(*this, ignoreLayout_, on); }
    // Stowed: the interface passes over the object and all below it (no layout, drawing,
    // hit test or focus) while it stays active and its components run. Its parent's group
    // counts it as not there, so a long list still skips the rows out of view: a view
    // waiting in a list costs nothing per frame.
    bool Stowed() const { return stowed_; }
    void SetStowed(bool on) { SetLayoutValue(*this, stowed_, on); }
    float MinWidth() const { return minWidth_; }
    float MinHeight() const { return minHeight_; }
    float PreferredWidth() const { return preferredWidth_; }
    float PreferredHeight() const { return preferredHeight_; }
    float FlexibleWidth() const { return flexibleWidth_; }
    float FlexibleHeight() const { return flexibleHeight_; }
    void SetPreferredWidth(float v) { SetLayoutValue(*this, preferredWidth_, v); }

  private:
    bool ignoreLayout_ = false;
    bool stowed_ = false;
    float minWidth_ = -1, minHeight_ = -1;
    float preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
};

// Whether the object of `rect` carries an enabled LayoutElement that is stowed.
bool IsStowed(const RectTransform& rect);

// Inner margins of a layout group, in interface units.
struct Padding {
    static void Describe(TypeDescription<Padding>& d);
    int left = 0, right = 0, top = 0, bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    bool operator==(const Padding&) const = default;
};

// Arranges the active children of its object (those with a RectTransform and not ignoring
// layout). Children are anchored to the top-left corner of the group. A group arranges again
// only when it was marked (MarkLayoutForRebuild), the scene's structure changed or its own
// rectangle did; otherwise its children keep where they are, also when moved directly.
class LayoutGroup : public Component {
  public:
    std::uint32_t KindBits() const override { return kUiLayoutGroup; }
    const Padding& GetPadding() const { return padding_; }
    void SetPadding(const Padding& p) { SetLayoutValue(*this, padding_, p); }
    TextAnchor ChildAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a) { SetLayoutValue(*this, childAlignment_, a); }

    // The children this group arranges, in sibling order.
    const std::vector<RectTransform*>& LayoutChildren() const;
    // The group's own minimum, preferred and flexible size along `axis` (kept until marked).
    LayoutSizes Totals(int axis) const;
    // Places the children inside `ownRect` (the group's rectangle, in its local units) when
    // something they depend on changed since the last time; true when it did arrange.
    bool Arrange(const Rect& ownRect);
    // Something the arrangement reads changed: arrange at the next pass.
    void MarkDirty();
    // Marked together with the groups above it, and no group has arranged, summed or listed
    // its children since: a mark coming up from below may stop here.
    bool MarkedSinceLastUse() const;
    // The mark walk (MarkLayoutForRebuild) goes on to the groups above this one.
    void NoteAncestorsMarked();
    // Arrangements carried out by all groups so far (for tests and benchmarks).
    static std::uint64_t ArrangeCount();

    // ---- culling, for the interface system ----
    // Index in the object's children of each of LayoutChildren().
    const std::vector<std::size_t>& LayoutChildIndices() const;
    // True when every active child with a RectTransform is one of LayoutChildren().
    bool ArrangesAllChildren() const;
    // After Arrange: the layout children [first, last) that may overlap `clip` (screen pixels,
    // top-left origin) given the group's local-to-screen matrix; the others lie wholly
    // outside it. False when the arrangement does not allow telling.
    virtual bool ChildrenInView(const glm::mat4& toScreen, float screenHeight, const RectF& clip,
                                std::size_t& first, std::size_t& last) const;

  protected:
    virtual LayoutSizes ComputeTotals(int axis) const = 0;
    virtual void ArrangeChildren(const Rect& ownRect) = 0;
    // Offset of a block of `required` units (padding excluded) inside `available` units.
    float StartOffset(int axis, float available, float required) const;
    float AlignmentOnAxis(int axis) const;

    Padding padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;

  private:
    std::uint64_t StructureVersion() const;

    mutable std::vector<RectTransform*> children_;
    mutable std::vector<std::size_t> childIndices_;
    mutable bool allChildrenArranged_ = true;
    mutable bool childrenValid_ = false;
    mutable std::uint64_t childrenVersion_ = 0;
    mutable LayoutSizes totals_[2];
    mutable bool totalsValid_[2] = {false, false};
    mutable std::uint64_t totalsVersion_ = 0;
    bool dirty_ = true;
    static constexpr std::uint64_t kNotMarked = ~std::uint64_t{0};
    std::uint64_t markedAt_ = kNotMarked;
    std::uint64_t arrangedVersion_ = 0;
    Rect arrangedRect_;
};

// Lines the children up in a row or a column with spacing. Along the main axis a child
// keeps its own size unless the group controls child sizes (then it gets its layout sizes,
// shared out by flexibility); "force expand" gives each child a flexible share of the
// free space. Across, a controlled child fills the inner size.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float s) { SetLayoutValue(*this, spacing_, s); }
    void SetChildControlWidth(bool on) { SetLayoutValue(*this, controlWidth_, on); }
    void SetChildControlHeight(bool on) { SetLayoutValue(*this, controlHeight_, on); }
    void SetChildForceExpandWidth(bool on) { SetLayoutValue(*this, expandWidth_, on); }
    void SetChildForceExpandHeight(bool on) { SetLayoutValue(*this, expandHeight_, on); }

    bool ChildrenInView(const glm::mat4& toScreen, float screenHeight, const RectF& clip,
                        std::size_t& first, std::size_t& last) const override;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    LayoutSizes ComputeTotals(int axis) const override;
    void ArrangeChildren(const Rect& ownRect) override;

    // The authored fields shared by both directions.
    template <class G>
    static void DescribeLine(TypeDescription<G>& d);
    LayoutSizes ChildSizes(const RectTransform& child, int axis) const;
    LayoutSizes TotalsOf(const std::vector<RectTransform*>& children, int axis) const;
    void ArrangeAxis(const std::vector<RectTransform*>& children, const Rect& ownRect, int axis);
    void RecordExtents(const std::vector<RectTransform*>& children, const Rect& ownRect);

    bool vertical_;
    float spacing_ = 0;
    bool controlWidth_ = false;
    bool controlHeight_ = false;
    bool expandWidth_ = false;
    bool expandHeight_ = false;

  private:
    // Each arranged child's extent along the line, in the group's local units (y negated
    // for a column, so both run in child order); usable when both ends never go back.
    std::vector<float> extentLo_, extentHi_;
    bool extentsOrdered_ = false;
    bool extentsValid_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    // Authored fields.
    static void Describe(TypeDescription<HorizontalLayoutGroup>& d);

    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    // Authored fields.
    static void Describe(TypeDescription<VerticalLayoutGroup>& d);

    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Sizes its own rectangle to its layout sizes (e.g. a list's content to fit its rows).
class ContentSizeFitter : public Component {
  public:
    std::uint32_t KindBits() const override { return kUiSizeFitter; }
    // Authored fields.
    static void Describe(TypeDescription<ContentSizeFitter>& d);

    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode HorizontalFit() const { return horizontal_; }
    FitMode VerticalFit() const { return vertical_; }
    void SetHorizontalFit(FitMode m) { SetLayoutValue(*this, horizontal_, m); }
    void SetVerticalFit(FitMode m) { SetLayoutValue(*this, vertical_, m); }

  private:
    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::Unconstrained;
};

}  // namespace engine
