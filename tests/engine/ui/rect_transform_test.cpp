/*
 * Checks how RectTransform turns anchors, pivot, anchored position and size delta into a rect, a
 * local position and world corners, and back again. A table of layouts covers the forward
 * calculation. The single tests then change one input, such as the parent's size or the object's
 * own position, and check which values follow and which stay. World and local y grow upwards,
 * screen y downwards, which matters in the last test, where a canvas scales units to pixels.
 */
#include <gtest/gtest.h>

#include "ui_test_support.h"

using namespace engine;
using engine::testing::UiFixture;

namespace {

// A failure is reported at these lines and not at the caller's, so the label has to tell which
// check went wrong.
void ExpectVec(glm::vec2 actual, glm::vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what << " y";
}

// Size is the anchor span times the parent's size plus sizeDelta, and rect starts at minus pivot
// times size because it is measured from the child's own pivot. In the insets row the width is 400
// - 40 = 360 and rect.x is -0.5 * 360 = -180. The pivot lands at 1000 - 10 = 990 in the world, so
// the left edge is 990 - 180 = 810.
struct LayoutCase {
    const char* name;
    glm::vec2 parentPivot;
    glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Rect rect;           // expected local rect
    glm::vec2 local;     // expected local position (relative to the parent's pivot)
    glm::vec2 worldMin;  // expected world bottom-left corner
    glm::vec2 worldMax;  // expected world top-right corner
};

// GoogleTest finds this by argument type and prints the name in a failure instead of the struct's
// bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// Parent: 400 x 300 at world (1000, 500). Values computed by hand.
const LayoutCase kCases[] = {
    {"stretched",
     {0.5f, 0.5f},
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {-200, -150, 400, 300},
     {0, 0},
     {800, 350},
     {1200, 650}},
    {"stretched with insets",
     {0.5f, 0.5f},
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-10, -10},
     {-40, -60},
     {-180, -120, 360, 240},
     {-10, -10},
     {810, 370},
     {1170, 610}},
    {"fixed top-left, pivot top-left",
     {0.5f, 0.5f},
     {0, 1},
     {0, 1},
     {0, 1},
     {20, -30},
     {100, 50},
     {0, -50, 100, 50},
     {-180, 120},
     {820, 570},
     {920, 620}},
    {"fixed centre",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {15, 25},
     {80, 60},
     {-40, -30, 80, 60},
     {15, 25},
     {975, 495},
     {1055, 555}},
    {"bottom bar stretched across",
     {0.5f, 0.5f},
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 10},
     {-20, 50},
     {-190, 0, 380, 50},
     {0, -140},
     {810, 360},
     {1190, 410}},
    {"bottom-right corner, pivot bottom-right",
     {0.5f, 0.5f},
     {1, 0},
     {1, 0},
     {1, 0},
     {-5, 5},
     {60, 40},
     {-60, 0, 60, 40},
     {195, -145},
     {1135, 355},
     {1195, 395}},
    {"split anchors under a corner pivot parent",
     {0, 0},
     {0.25f, 0.5f},
     {0.75f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {0, 40},
     {-100, -20, 200, 40},
     {200, 150},
     {1100, 630},
     {1300, 670}},
    {"top stretch, pivot top (list content)",
     {0.5f, 0.5f},
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, 0},
     {0, 900},
     {-200, -900, 400, 900},
     {0, 150},
     {800, -250},
     {1200, 650}},
};

class RectLayoutTable : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTable, ComputesRectLocalPositionAndCorners) {
    const LayoutCase& c = GetParam();
    auto& parent = CreateUiObject(scene, "parent");
    parent.SetPivot(c.parentPivot);
    parent.SetSizeDelta({400, 300});
    // This places the parent's pivot, so (1000, 500) is its centre for pivot (0.5, 0.5) but its
    // lower-left corner for pivot (0, 0), as in the split anchors row.
    parent.SetAnchoredPosition({1000, 500});
    auto& child = CreateUiObject(scene, "child", &parent.Object());
    child.SetAnchors(c.anchorMin, c.anchorMax);
    child.SetPivot(c.pivot);
    child.SetSizeDelta(c.sizeDelta);
    child.SetAnchoredPosition(c.anchored);

    const Rect r = child.GetRect();
    EXPECT_NEAR(r.x, c.rect.x, 1e-3);
    EXPECT_NEAR(r.y, c.rect.y, 1e-3);
    EXPECT_NEAR(r.width, c.rect.width, 1e-3);
    EXPECT_NEAR(r.height, c.rect.height, 1e-3);
    ExpectVec(glm::vec2(child.Object().LocalPosition()), c.local, "local position");
    const auto corners = child.GetWorldCorners();
    ExpectVec(glm::vec2(corners[0]), c.worldMin, "bottom-left");
    ExpectVec(glm::vec2(corners[1]), {c.worldMin.x, c.worldMax.y}, "top-left");
    ExpectVec(glm::vec2(corners[2]), c.worldMax, "top-right");
    ExpectVec(glm::vec2(corners[3]), {c.worldMax.x, c.worldMin.y}, "bottom-right");
    ExpectVec(child.AnchoredPosition(), c.anchored, "anchored position round trip");
}

// GoogleTest wants unique names of letters, digits and underscores, so "fixed centre" becomes
// fixed_centre. Two cases that differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Cases, RectLayoutTable, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

class RectTransformTest : public UiFixture {
  protected:
    // Pivot and position keep their defaults, which centre the parent on the world origin: its
    // edges are at x -200 and 200, y -150 and 150.
    RectTransform& Parent() {
        auto& parent = CreateUiObject(scene, "parent");
        parent.SetSizeDelta({400, 300});
        return parent;
    }
};

TEST_F(RectTransformTest, OffsetsMatchInsetsOfStretchedRect) {
    auto& parent = Parent();
    auto& child = CreateUiObject(scene, "child", &parent.Object());
    child.SetAnchors({0, 0}, {1, 1});
    // Size delta is offset max minus offset min, -30 - 10 = -40 across, and the anchored position
    // is min plus pivot times size delta, 10 - 0.5 * 40 = -10. Setting one offset must leave the
    // other in place.
    child.SetOffsetMin({10, 20});
    child.SetOffsetMax({-30, -40});
    ExpectVec(child.SizeDelta(), {-40, -60}, "size delta");
    ExpectVec(child.AnchoredPosition(), {-10, -10}, "anchored");
    ExpectVec(child.OffsetMin(), {10, 20}, "offset min");
    ExpectVec(child.OffsetMax(), {-30, -40}, "offset max");
}

TEST_F(RectTransformTest, DirectMoveOfLocalPositionUpdatesAnchoredPosition) {
    auto& parent = Parent();
    auto& child = CreateUiObject(scene, "child", &parent.Object());
    // The anchor point is (-200, 150) from the parent's pivot, so local (-100, 100) must read back
    // as (100, -50), not as the (20, -30) set before.
    child.SetAnchors({0, 1}, {0, 1});
    child.SetPivot({0, 1});
    child.SetAnchoredPosition({20, -30});
    // What a tween does: move the object itself.
    child.Object().SetLocalPosition({-100, 100, 0});
    ExpectVec(child.AnchoredPosition(), {100, -50}, "anchored after direct move");
}

TEST_F(RectTransformTest, AnchoredChildFollowsParentResize) {
    auto& parent = Parent();
    auto& child = CreateUiObject(scene, "child", &parent.Object());
    child.SetAnchors({0, 1}, {0, 1});
    child.SetPivot({0, 1});
    child.SetSizeDelta({50, 50});
    child.SetAnchoredPosition({10, -10});
    // The parent's top edge rises from 150 to 250, so the child belongs at 250 - 10 = 240, with x
    // unchanged at -200 + 10.
    parent.SetSizeDelta({400, 500});
    child.Sync();
    ExpectVec(glm::vec2(child.Object().LocalPosition()), {-190, 240}, "local follows top-left");
    ExpectVec(child.AnchoredPosition(), {10, -10}, "anchored kept");
}

TEST_F(RectTransformTest, ObjectPlacedBeforeItHadARectKeepsItsPlace) {
    auto& parent = Parent();
    auto& o = scene.CreateObject("late", &parent.Object());
    o.SetLocalPosition({30, 40, 5});
    // Adding the component takes over the existing placement instead of resetting it. The default
    // anchors meet at the parent's pivot, so anchored and local position are equal here.
    auto& rt = o.AddComponent<RectTransform>();
    ExpectVec(rt.AnchoredPosition(), {30, 40}, "anchored from the earlier placement");
    EXPECT_EQ(o.LocalPosition().z, 5.0f);
}

TEST_F(RectTransformTest, ReparentingKeepsAnchoredPlacementInNewParent) {
    auto& a = Parent();
    auto& b = CreateUiObject(scene, "b");
    b.SetSizeDelta({1000, 1000});
    auto& child = CreateUiObject(scene, "child", &a.Object());
    child.SetAnchors({1, 1}, {1, 1});
    child.SetAnchoredPosition({-10, -10});
    // The child stood at (190, 140) under the first parent. The second one has its top-right
    // corner at (500, 500), so the same anchored position now means (490, 490).
    child.Object().SetParent(&b.Object());
    child.Sync();
    ExpectVec(glm::vec2(child.Object().LocalPosition()), {490, 490}, "top-right of new parent");
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAndInsetFromEdge) {
    auto& parent = Parent();
    auto& child = CreateUiObject(scene, "child", &parent.Object());
    child.SetAnchors({0.25f, 0}, {0.75f, 1});
    // The anchors span 200 x 300, so a size of 300 x 100 needs a size delta of 100 and -200.
    child.SetSizeWithCurrentAnchors(Axis::Horizontal, 300);
    child.SetSizeWithCurrentAnchors(Axis::Vertical, 100);
    ExpectVec(child.RectSize(), {300, 100}, "size");
    ExpectVec(child.SizeDelta(), {100, -200}, "size delta");

    child.SetInsetAndSizeFromParentEdge(RectEdge::Right, 20, 80);
    EXPECT_EQ(child.AnchorMin().x, 1.0f);
    EXPECT_EQ(child.AnchorMax().x, 1.0f);
    const auto corners = child.GetWorldCorners();
    EXPECT_NEAR(corners[2].x, 200 - 20, 1e-3);
    EXPECT_NEAR(corners[0].x, 200 - 20 - 80, 1e-3);
}

TEST_F(RectTransformTest, ChangingPivotKeepsAnchoredPositionSoRectMoves) {
    auto& parent = Parent();
    auto& child = CreateUiObject(scene, "child", &parent.Object());
    child.SetSizeDelta({100, 100});
    child.SetAnchoredPosition({0, 0});
    // The pivot stays at the parent's centre and the rect shifts around it: its lower-left corner
    // goes from (-50, -50) to (0, 0).
    child.SetPivot({0, 0});
    const auto corners = child.GetWorldCorners();
    ExpectVec(glm::vec2(corners[0]), {0, 0}, "pivot moved to the lower-left corner");
    ExpectVec(child.AnchoredPosition(), {0, 0}, "anchored");
}

TEST_F(RectTransformTest, ScreenRectAndPointConversionThroughCanvas) {
    SetScreen(540, 960);
    auto& canvas = MakeCanvas("canvas");
    Step();
    // Top-left 108 x 192 units: a tenth of the canvas.
    auto& r = MakeRect(canvas.Object(), "r", {0, 1}, {0, 1}, {0, 0}, {108, 192}, {0, 1});
    const RectF s = r.ScreenRect();
    EXPECT_NEAR(s.x, 0, 1e-3);
    EXPECT_NEAR(s.y, 0, 1e-3);
    EXPECT_NEAR(s.w, 54, 1e-3);
    EXPECT_NEAR(s.h, 96, 1e-3);
    glm::vec2 local;
    // The canvas scale is 0.5, so pixel (27, 48) is 54 units right of the top-left pivot and 96
    // below it, hence the negative y. The assertion stops the test before an unfilled local is
    // read.
    ASSERT_TRUE(r.ScreenPointToLocal({27, 48}, local));
    ExpectVec(local, {54, -96}, "centre in local units");
    ExpectVec(r.ScreenCenter(), {27, 48}, "screen centre");
}

}  // namespace
