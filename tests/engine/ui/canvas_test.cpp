/*
 * Checks how canvases scale, lay out and order what they draw. A test builds a small object tree
 * with the UiFixture helpers, calls Step() to run a frame, then reads the canvas and the draws
 * that the recording renderer took down. Positions and sizes are set in canvas units but drawn in
 * window pixels, so an expected rectangle is its unit values times the scale factor. A change to
 * the tree shows in the draws after the next Step(), so tests step again before they look.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui_test_support.h"

using namespace engine;
using engine::testing::UiFixture;

namespace {

// A window size in pixels with the scale factor and canvas size it should give. The two are tied:
// size is the window divided by scale, as in 540 / 0.5 = 1080.
struct ScaleCase {
    int width, height;
    float scale;
    glm::vec2 size;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScaleCase. A failing case then prints as 540x960 instead of raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.width << 'x' << c.height;
}

class CanvasScaling : public UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

// The expected scale is the geometric mean of width / 1080 and height / 1920. For 1080 x 2400 that
// is sqrt(1 * 1.25) = 1.118034, which makes the canvas 1080 / 1.118034 = 965.98 units wide.
TEST_P(CanvasScaling, MatchesWidthAndHeightHalfway) {
    const ScaleCase& c = GetParam();
    SetScreen(c.width, c.height);
    auto& canvas = MakeCanvas("canvas");
    auto& full = Stretch(canvas.Object(), "full");
    full.Object().AddComponent<Image>();
    Step();
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4);
    EXPECT_NEAR(canvas.Size().x, c.size.x, 1e-2);
    EXPECT_NEAR(canvas.Size().y, c.size.y, 1e-2);
    // The canvas rect's size delta is the canvas size (its anchors do not stretch).
    EXPECT_NEAR(canvas.GetRectTransform().SizeDelta().x, c.size.x, 1e-2);
    EXPECT_NEAR(canvas.GetRectTransform().SizeDelta().y, c.size.y, 1e-2);
    // A stretched child covers the whole window.
    ASSERT_EQ(renderer.Images().size(), 1u);
    const RectF d = renderer.Images()[0].dest;
    EXPECT_NEAR(d.x, 0, 1e-2);
    EXPECT_NEAR(d.y, 0, 1e-2);
    EXPECT_NEAR(d.w, c.width, 1e-2);
    EXPECT_NEAR(d.h, c.height, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling,
                         ::testing::Values(ScaleCase{540, 960, 0.5f, {1080, 1920}},
                                           ScaleCase{
                                               1080, 2400, 1.1180340f, {965.9814f, 2146.6253f}},
                                           ScaleCase{1080, 1920, 1.0f, {1080, 1920}},
                                           ScaleCase{1920, 1080, 1.0f, {1920, 1080}}));

class CanvasTest : public UiFixture {};

TEST_F(CanvasTest, FollowsWindowResizeAndKeepsAnchoredChildrenInPlace) {
    SetScreen(1080, 1920);
    auto& canvas = MakeCanvas("canvas");
    // 100 x 100 in the top-right corner, 20 units in.
    auto& corner =
        MakeRect(canvas.Object(), "corner", {1, 1}, {1, 1}, {-20, -20}, {100, 100}, {1, 1});
    corner.Object().AddComponent<Image>();
    Step();
    RectF d = renderer.Images().at(0).dest;
    // The scale is 1 here, so the left edge is 1080 - 20 - 100 = 960. Layout y grows upwards and
    // drawn y downwards, so an offset of -20 from the top is drawn at y = 20.
    EXPECT_NEAR(d.x, 1080 - 120, 1e-2);
    EXPECT_NEAR(d.y, 20, 1e-2);

    SetScreen(1080, 2400);
    Step();
    // About 1.118 now, so the 20 unit margin becomes about 22.4 pixels and the image about 111.8
    // pixels wide.
    const float s = canvas.ScaleFactor();
    d = renderer.Images().at(0).dest;
    EXPECT_NEAR(d.x + d.w, 1080 - 20 * s, 1e-2) << "right edge stays 20 units in";
    EXPECT_NEAR(d.y, 20 * s, 1e-2);
    EXPECT_NEAR(d.w, 100 * s, 1e-2);
}

TEST_F(CanvasTest, DrawOrderIsSortingOrderThenTreeOrder) {
    // Created first but sorted above.
    auto& top = MakeCanvas("top", 5);
    auto& bottom = MakeCanvas("bottom", 0);
    auto& same = MakeCanvas("same", 0);  // equal order: scene order, after "bottom"
    // Red serves as an image's identity in the recorded draws.
    auto color = [](float r) { return Color{r, 0, 0, 1}; };
    auto& t = MakeImage(top.Object(), "t", {0, 0}, {10, 10});
    t.SetColor(color(0.9f));
    auto& b1 = MakeImage(bottom.Object(), "b1", {0, 0}, {10, 10});
    b1.SetColor(color(0.1f));
    auto& b2 = MakeImage(bottom.Object(), "b2", {0, 0}, {10, 10});
    b2.SetColor(color(0.2f));
    // Created after b2 but a child of b1, so it must be drawn between them: a parent, its
    // children, then the next sibling.
    auto& b1child = MakeImage(b1.Object(), "b1child", {0, 0}, {10, 10});
    b1child.SetColor(color(0.15f));
    auto& s = MakeImage(same.Object(), "s", {0, 0}, {10, 10});
    s.SetColor(color(0.5f));
    Step();
    std::vector<float> order;
    for (const auto& d : renderer.Images()) order.push_back(d.color.r);
    EXPECT_EQ(order, (std::vector<float>{0.1f, 0.15f, 0.2f, 0.5f, 0.9f}));

    // Below the 0 of the other two canvases, so the image drawn last so far must now come first.
    top.SetSortingOrder(-1);
    Step();
    EXPECT_FLOAT_EQ(renderer.Images().front().color.r, 0.9f);
}

// A page (images and a text, red 0.1-0.3) under a canvas sorted above it whose first object
// is `cover` (red 0.9) with a small picture (red 0.8) on it.
struct CoverCase {
    const char* name;
    glm::vec2 sizeDelta;  // of the stretched cover: 0 covers the screen
    float alpha;
    bool sprite;
    bool pageDrawn;
};

class CoveringCanvas : public UiFixture, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoveringCanvas, HidesThePageOnlyWhenOpaqueOverTheWholeScreen) {
    const CoverCase& c = GetParam();
    auto& page = MakeCanvas("page", 0);
    MakeImage(page.Object(), "background", {0, 0}, {1080, 1920}).SetColor({0.1f, 0, 0, 1});
    MakeImage(page.Object(), "row", {0, 100}, {900, 200}).SetColor({0.2f, 0, 0, 1});
    auto& label = CreateUiObject(scene, "label", &page.Object());
    auto& text = label.Object().AddComponent<Text>();
    text.SetText("under the ad");
    text.SetColor({0.3f, 0, 0, 1});
    auto& ad = MakeCanvas("ad", 10);
    auto& cover = MakeRect(ad.Object(), "cover", {0, 0}, {1, 1}, {0, 0}, c.sizeDelta);
    auto& coverImage = cover.Object().AddComponent<Image>();
    coverImage.SetColor({0.9f, 0, 0, c.alpha});
    // An empty Sprite is enough: having one at all keeps the page drawn, even at alpha 1.
    if (c.sprite) coverImage.SetSprite(std::make_shared<Sprite>());
    MakeImage(cover.Object(), "picture", {0, 0}, {400, 300}).SetColor({0.8f, 0, 0, 1});
    Step();
    bool pageSeen = false;
    for (const auto& d : renderer.draws) {
        const float red = d.text ? d.textDraw.color.r : d.image.color.r;
        // The page's reds reach 0.3 at most and the ad's start at 0.8, so 0.5 separates them for
        // texts and images alike.
        pageSeen = pageSeen || red < 0.5f;
    }
    EXPECT_EQ(pageSeen, c.pageDrawn);
    const auto images = renderer.Images();
    // Guards the size() - 2 below, which would wrap around on an unsigned size if fewer than two
    // images were drawn.
    ASSERT_GE(images.size(), 2u);
    EXPECT_FLOAT_EQ(images[images.size() - 2].color.r, 0.9f) << "the cover is drawn";
    EXPECT_FLOAT_EQ(images.back().color.r, 0.8f) << "and what lies on it";
}

const CoverCase kCoverCases[] = {
    {"OpaqueOverTheScreen", {0, 0}, 1.0f, false, false},
    {"Translucent", {0, 0}, 0.5f, false, true},
    {"APicture", {0, 0}, 1.0f, true, true},
    {"SmallerThanTheScreen", {-20, 0}, 1.0f, false, true},
};

INSTANTIATE_TEST_SUITE_P(Covers, CoveringCanvas, ::testing::ValuesIn(kCoverCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasTest, RootCanvasOfNestedObjectsAndNestedCanvas) {
    auto& root = MakeCanvas("root", 3);
    auto& panel = Stretch(root.Object(), "panel");
    // A Canvas below another canvas is not a root: the lookup from leaf passes it by and ends at
    // the outer one.
    auto& nested = panel.Object().AddComponent<Canvas>();
    auto& leaf = Stretch(panel.Object(), "leaf");
    EXPECT_EQ(Canvas::RootCanvasOf(leaf.Object()), &root);
    EXPECT_FALSE(nested.IsRootCanvas());
    EXPECT_EQ(nested.RootCanvas(), &root);
    EXPECT_EQ(ui.RootCanvases(), (std::vector<Canvas*>{&root}));
}

TEST_F(CanvasTest, TextSizeScalesWithCanvasAndKeepsItsSettings) {
    SetScreen(540, 960);
    auto& canvas = MakeCanvas("canvas");
    auto& rt = MakeRect(canvas.Object(), "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
    auto& text = rt.Object().AddComponent<Text>();
    text.SetText("Привет");
    text.SetFontSize(40);
    text.SetHorizontalAlignment(HAlign::Center);
    text.SetVerticalAlignment(VAlign::Middle);
    text.SetWrap(false);
    Step();
    ASSERT_EQ(renderer.Texts().size(), 1u);
    const TextDraw d = renderer.Texts()[0];
    EXPECT_EQ(d.text, "Привет");
    // The scale is 0.5, so font size 40 becomes 20, width 400 becomes 200, and the centred box
    // starts at (540 - 200) / 2 = 170.
    EXPECT_EQ(d.size, 20);
    EXPECT_EQ(d.halign, HAlign::Center);
    EXPECT_EQ(d.valign, VAlign::Middle);
    EXPECT_FALSE(d.wrap);
    EXPECT_NEAR(d.dest.w, 200, 1e-3);
    EXPECT_NEAR(d.dest.x, 170, 1e-3);
}

TEST_F(CanvasTest, InactiveAndDestroyedObjectsAreNotDrawn) {
    auto& canvas = MakeCanvas("canvas");
    auto& a = MakeImage(canvas.Object(), "a", {0, 0}, {10, 10});
    auto& b = MakeImage(canvas.Object(), "b", {0, 0}, {10, 10});
    MakeImage(b.Object(), "bchild", {0, 0}, {10, 10});
    Step();
    EXPECT_EQ(renderer.Images().size(), 3u);
    // This takes bchild off the screen along with b, so three draws become one.
    b.Object().SetActive(false);
    Step();
    EXPECT_EQ(renderer.Images().size(), 1u);
    scene.Destroy(a.Object());
    Step();
    EXPECT_EQ(renderer.Images().size(), 0u);
}

TEST_F(CanvasTest, WithoutRendererLayoutStillRuns) {
    ui.SetRenderer(nullptr);
    // With no renderer attached, the size is set on the screen itself. The fixture's recorder is
    // detached and must count no frames.
    ui.GetScreen().SetSize(540, 960);
    auto& canvas = MakeCanvas("canvas");
    Step();
    EXPECT_NEAR(canvas.ScaleFactor(), 0.5f, 1e-6);
    EXPECT_EQ(renderer.frames, 0);
}

}  // namespace
