/*
 * Checks where layout groups and size fitters put their children, and how far a change spreads its
 * need for a new layout. Tests build a small tree under one canvas, call Step() to run a layout
 * pass and compare screen rectangles or sizes with sums worked out by hand. Some tests read a
 * group's Totals() or the global mark counter between passes, so there the place of each Step() is
 * part of what is tested.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui_test_support.h"

using namespace engine;
using engine::testing::UiFixture;

namespace {

// Canvas scale 1 on a 1080 x 1920 screen: screen rects are in units, y down from the top.
class LayoutTest : public UiFixture {
  protected:
    // Runs before each test body, so canvas is set by the time Box() uses it.
    void SetUp() override { canvas = &MakeCanvas("canvas"); }
    // A 500 x 800 group with its top-left corner at screen (100, 200).
    RectTransform& Box() {
        // Anchors and pivot all sit at the top-left corner, so the position is that corner's
        // offset from the canvas corner. Anchored y points up, hence -200 for 200 down the screen.
        return MakeRect(canvas->Object(), "box", {0, 1}, {0, 1}, {100, -200}, {500, 800}, {0, 1});
    }
    // The child starts centred in its parent, away from where a group would stack it, so a group
    // that did nothing would show up in the expected rectangles.
    RectTransform& Child(RectTransform& parent, const std::string& name, glm::vec2 size) {
        return MakeRect(parent.Object(), name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    }
    static void ExpectRect(const RectF& r, RectF expected, const std::string& what) {
        EXPECT_NEAR(r.x, expected.x, 1e-3) << what;
        EXPECT_NEAR(r.y, expected.y, 1e-3) << what;
        EXPECT_NEAR(r.w, expected.w, 1e-3) << what;
        EXPECT_NEAR(r.h, expected.h, 1e-3) << what;
    }
    Canvas* canvas = nullptr;
};

TEST_F(LayoutTest, VerticalGroupStacksWithPaddingAndSpacing) {
    auto& box = Box();
    auto& group = box.Object().AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom. That puts a at x 100 + 10 and y 200 + 30, b at 230 +
    // 100 + 5 = 335 and c at 335 + 50 + 5 = 390.
    group.SetPadding({10, 20, 30, 40});
    group.SetSpacing(5);
    auto& a = Child(box, "a", {100, 100});
    auto& b = Child(box, "b", {200, 50});
    auto& hidden = Child(box, "hidden", {300, 300});
    hidden.Object().SetActive(false);
    auto& ignored = Child(box, "ignored", {10, 10});
    ignored.Object().AddComponent<LayoutElement>().SetIgnoreLayout(true);
    auto& c = Child(box, "c", {150, 70});
    Step();
    ExpectRect(a.ScreenRect(), {110, 230, 100, 100}, "a under the top padding");
    ExpectRect(b.ScreenRect(), {110, 335, 200, 50}, "b after spacing");
    ExpectRect(c.ScreenRect(), {110, 390, 150, 70}, "c skips inactive and ignored children");
    // Axis 1 is vertical and adds the children up; axis 0 is horizontal and takes the widest. That
    // is 200 from b, as the 300 wide hidden child does not count.
    const LayoutSizes h = group.Totals(1);
    EXPECT_FLOAT_EQ(h.preferred, 30 + 100 + 5 + 50 + 5 + 70 + 40);
    const LayoutSizes w = group.Totals(0);
    EXPECT_FLOAT_EQ(w.preferred, 10 + 200 + 20);
}

TEST_F(LayoutTest, ChildAlignmentPlacesTheBlockInFreeSpace) {
    auto& box = Box();
    auto& group = box.Object().AddComponent<VerticalLayoutGroup>();
    group.SetPadding({10, 10, 0, 0});
    group.SetChildAlignment(TextAnchor::MiddleCenter);
    auto& a = Child(box, "a", {100, 100});
    auto& b = Child(box, "b", {300, 100});
    Step();
    // Free height 800 - 200 = 600, half above; inner width 480 centred per child.
    ExpectRect(a.ScreenRect(), {100 + 10 + (480 - 100) / 2.0f, 200 + 300, 100, 100}, "a");
    ExpectRect(b.ScreenRect(), {100 + 10 + (480 - 300) / 2.0f, 200 + 400, 300, 100}, "b");
}

TEST_F(LayoutTest, HorizontalGroupControllingSizeSharesSpace) {
    auto& box = Box();
    auto& group = box.Object().AddComponent<HorizontalLayoutGroup>();
    group.SetPadding({20, 20, 10, 10});
    group.SetSpacing(10);
    group.SetChildControlWidth(true);
    group.SetChildControlHeight(true);
    group.SetChildForceExpandWidth(true);
    group.SetChildForceExpandHeight(true);
    // The 1 x 1 sizes are placeholders that the group overwrites, because it controls both axes.
    auto& a = Child(box, "a", {1, 1});
    auto& b = Child(box, "b", {1, 1});
    b.Object().AddComponent<LayoutElement>().SetPreferredWidth(100);
    Step();
    // Inner 460 minus spacing 10 = 450; b prefers 100, the surplus 350 is shared equally.
    ExpectRect(a.ScreenRect(), {120, 210, 175, 780}, "a");
    ExpectRect(b.ScreenRect(), {120 + 175 + 10, 210, 275, 780}, "b");
}

TEST_F(LayoutTest, ReplacedPaddingTakesEffectNextLayout) {
    auto& box = Box();
    auto& group = box.Object().AddComponent<HorizontalLayoutGroup>();
    auto& a = Child(box, "a", {100, 100});
    Step();
    EXPECT_NEAR(a.ScreenRect().x, 100, 1e-3);
    group.SetPadding({-40, -40, 0, 0});  // negative padding is applied as given
    // No child has changed, so the move from 100 to 60 shows that setting the padding is enough to
    // call for a new layout.
    Step();
    EXPECT_NEAR(a.ScreenRect().x, 60, 1e-3);
}

TEST_F(LayoutTest, AMarkStopsAtTheFirstGroupStillMarked) {
    // Five groups, one inside the other, and a row at the bottom.
    RectTransform* at = &Box();
    // Puts groups on the box and on level0 to level3. The last child made, level4, gets none and
    // serves as the row.
    for (int i = 0; i < 5; ++i) {
        at->Object().AddComponent<VerticalLayoutGroup>();
        at = &Child(*at, "level" + std::to_string(i), {400, 100});
    }
    RectTransform& row = *at;
    Step();
    // LayoutMarkCount() is a running total, so only the difference across the change means
    // anything.
    const auto marksOf = [](const std::function<void()>& change) {
        const std::uint64_t before = LayoutMarkCount();
        change();
        return LayoutMarkCount() - before;
    };
    // The three changes use different heights, so that each one really alters the row. The first
    // must mark five groups because the Step() before it left none of them marked.
    EXPECT_EQ(marksOf([&] { row.SetSizeDelta({400, 120}); }), 5u) << "every group above";
    EXPECT_EQ(marksOf([&] {
                  row.SetSizeDelta({400, 140});
              }),
              1u)
        << "stops at the innermost group, already marked";
    Step();
    EXPECT_EQ(marksOf([&] {
                  row.SetSizeDelta({400, 160});
              }),
              5u)
        << "after a layout pass the marks go up again";
}

TEST_F(LayoutTest, AMarkAfterTheOuterGroupReadItsSizesReachesItAgain) {
    auto& box = Box();
    auto& outer = box.Object().AddComponent<VerticalLayoutGroup>();
    // Makes the outer group set the inner one's height from its preferred size, so the row's
    // height travels up through both groups.
    outer.SetChildControlHeight(true);
    auto& inner = Child(box, "inner", {400, 100});
    inner.Object().AddComponent<VerticalLayoutGroup>();
    auto& row = Child(inner, "row", {400, 100});
    Step();
    row.SetSizeDelta({400, 200});
    // The outer group sums its children without arranging: the inner one stays marked.
    EXPECT_FLOAT_EQ(outer.Totals(1).preferred, 200);
    // The inner group is still marked here, so a mark that simply stopped there would leave the
    // outer group with its stale total of 200. Having read its sizes since the last mark, the
    // outer group must be told again.
    row.SetSizeDelta({400, 300});
    EXPECT_FLOAT_EQ(outer.Totals(1).preferred, 300) << "the outer group was marked again";
    Step();
    EXPECT_FLOAT_EQ(inner.RectSize().y, 300);
}

TEST_F(LayoutTest, ContentSizeFitterFitsAListToItsRows) {
    // Anchored across the full width with a size delta of 0, so the width follows the canvas,
    // while the fitter sets the height alone.
    auto& content =
        MakeRect(canvas->Object(), "content", {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    auto& group = content.Object().AddComponent<VerticalLayoutGroup>();
    group.SetPadding({0, 0, 10, 10});
    group.SetSpacing(25);
    auto& fitter = content.Object().AddComponent<ContentSizeFitter>();
    fitter.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 4; ++i) Child(content, "row" + std::to_string(i), {300, 542});
    Step();
    // The height comes to 10 + 2168 + 75 + 10 = 2263; four rows have three gaps.
    EXPECT_FLOAT_EQ(content.RectSize().y, 10 + 542 * 4 + 25 * 3 + 10);
    EXPECT_FLOAT_EQ(content.RectSize().x, 1080) << "width still stretched";
}

TEST_F(LayoutTest, ImageSpriteGivesPreferredSizeWhenControlled) {
    auto& box = Box();
    auto& group = box.Object().AddComponent<VerticalLayoutGroup>();
    group.SetChildControlWidth(true);
    group.SetChildControlHeight(true);
    // The 1 x 1 size must give way to the sprite's 64 x 32 once the group controls both axes.
    auto& icon = Child(box, "icon", {1, 1});
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 64, 32};
    icon.Object().AddComponent<Image>().SetSprite(sprite);
    Step();
    EXPECT_NEAR(icon.RectSize().y, 32, 1e-3);
    EXPECT_NEAR(icon.RectSize().x, 64, 1e-3);
    group.SetChildForceExpandWidth(true);
    Step();
    EXPECT_NEAR(icon.RectSize().x, 500, 1e-3) << "expanded across the column it fills";
}

TEST_F(LayoutTest, TextFitterUsesMeasuredHeightAtItsWidth) {
    // The recording renderer measures half the font size per byte, one line per call.
    auto& rt = MakeRect(canvas->Object(), "description", {0, 1}, {0, 1}, {0, 0}, {300, 10}, {0, 1});
    auto& text = rt.Object().AddComponent<Text>();
    text.SetText("abcdefghij");
    text.SetFontSize(20);
    auto& fitter = rt.Object().AddComponent<ContentSizeFitter>();
    fitter.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    Step();
    // Ten bytes at half of 20 each make 100 wide, and a single line is 20 high, replacing the 300
    // x 10 the rectangle started with.
    EXPECT_FLOAT_EQ(rt.RectSize().x, 100);
    EXPECT_FLOAT_EQ(rt.RectSize().y, 20);
    // Without a renderer the text has no size, and the fitter must shrink the rectangle instead of
    // keeping the last measured height.
    ui.SetRenderer(nullptr);
    Step();
    EXPECT_FLOAT_EQ(rt.RectSize().y, 0) << "nothing to measure with";
}

}  // namespace
