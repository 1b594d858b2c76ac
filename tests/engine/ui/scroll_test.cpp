/*
 * Drives a ScrollRect with simulated drags, taps and wheel turns and checks where its content ends
 * up, which rows are drawn and which row hears a tap. The fixture builds a list whose height comes
 * from its rows, and the tests queue input, run frames with Step and read the content position,
 * the recorded draws or the tapped indices. Input takes effect in a frame, so a Step has to lie
 * between the two. The later tests cover a sideways strip and a cue that shows while rows remain
 * below the view.
 */
#include <gtest/gtest.h>

#include "ui_test_support.h"

using namespace engine;
using engine::testing::UiFixture;

namespace {

// Canvas scale 1 on 1080 x 1920. A 600 x 800 vertical scroll view centred on screen
// (screen rect 240, 560, 600, 800) with `rows` rows of 100 units.
class ScrollTest : public UiFixture {
  protected:
    // Ends with a frame, so the rows are laid out and the content has its full height when a test
    // starts. With rowText each row gets two children, which lets a test tell a placed row from
    // one whose subtree was walked.
    void Build(int rows, bool rowText = false) {
        canvas = &MakeCanvas("canvas");
        auto& view =
            MakeRect(canvas->Object(), "view", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 800});
        view.Object().AddComponent<Image>();
        scroll = &view.Object().AddComponent<ScrollRect>();
        // Anchored to the view's top edge with the pivot at its own top, so the content grows
        // downwards as rows are added and its y position is the distance scrolled: 0 shows the
        // top, positive values show later rows.
        content = &MakeRect(view.Object(), "content", {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
        content->Object().AddComponent<VerticalLayoutGroup>();
        content->Object().AddComponent<ContentSizeFitter>().SetVerticalFit(
            ContentSizeFitter::FitMode::PreferredSize);
        scroll->SetContent(Ref<RectTransform>(content));
        for (int i = 0; i < rows; ++i) {
            auto& row = MakeRect(content->Object(), "row" + std::to_string(i), {0.5f, 0.5f},
                                 {0.5f, 0.5f}, {0, 0}, {600, 100});
            // The alpha is only a tag that lets a recorded draw be traced back to its row.
            row.Object().AddComponent<Image>().SetColor({0, 0, 0, static_cast<float>(i + 1)});
            row.Object().AddComponent<Button>().AddListener([this, i] { tapped.push_back(i); });
            if (rowText) {
                auto& label = Stretch(row.Object(), "label").Object().AddComponent<Text>();
                label.SetText("row " + std::to_string(i));
                Stretch(row.Object(), "icon").Object().AddComponent<Image>();
            }
        }
        Step();
    }
    // Row indices drawn in the last frame (rows carry alpha = index + 1).
    std::vector<int> DrawnRows() const {
        std::vector<int> out;
        for (const auto& d : renderer.Images()) {
            // The 1.5 limit leaves out the view's background and also row 0, whose alpha is 1, so
            // row 0 is never listed. Adding 0.5 before the cast rounds to the nearest index: alpha
            // 8 gives row 7.
            if (d.color.a > 1.5f) out.push_back(static_cast<int>(d.color.a + 0.5f) - 1);
        }
        return out;
    }
    float ContentY() const { return scroll->ContentPosition().y; }

    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<int> tapped;
};

TEST_F(ScrollTest, OnlyRowsInsideTheViewportAreDrawnAndClipped) {
    Build(100);
    EXPECT_FLOAT_EQ(content->RectSize().y, 10000);
    // Row 0 has alpha 1 and is filtered out above; rows 1..7 fill the rest of the view.
    const auto rows = DrawnRows();
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    for (const auto& d : renderer.Images()) {
        if (d.color.a < 0.99f) continue;
        if (d.dest.h == 800) continue;  // the view's own background
        // Has to stop the test here, because the next line reads through the optional.
        ASSERT_TRUE(d.clip.has_value());
        EXPECT_EQ(*d.clip, (RectF{240, 560, 600, 800}));
    }
    // Eight of the 100 rows fit in the view, which leaves 92 to be culled.
    EXPECT_GT(ui.LastStats().culled, 90u);
}

TEST_F(ScrollTest, DragScrollsThenInertiaDeceleratesToAStop) {
    Build(100);
    // Screen y grows downwards, so this moves the finger up by 300 pixels, which are 300 units at
    // scale 1. The bounds below bracket that distance.
    Drag({540, 1200}, {540, 900}, 5);
    const float afterDrag = ContentY();
    EXPECT_GT(afterDrag, 250) << "the list followed the finger up";
    EXPECT_LT(afterDrag, 400);
    EXPECT_FALSE(scroll->IsDragging());
    EXPECT_GT(scroll->Velocity().y, 0);
    float previous = afterDrag;
    float previousSpeed = scroll->Velocity().y;
    for (int i = 0; i < 10; ++i) {
        Step();
        EXPECT_GT(ContentY(), previous) << "keeps moving after release";
        EXPECT_LT(scroll->Velocity().y, previousSpeed) << "slower every frame";
        previous = ContentY();
        previousSpeed = scroll->Velocity().y;
    }
    for (int i = 0; i < 600; ++i) Step();
    // The speed must reach exactly zero and not just become small, otherwise the content would
    // creep on and the comparison with rest would fail.
    EXPECT_EQ(scroll->Velocity().y, 0);
    const float rest = ContentY();
    Step();
    EXPECT_EQ(ContentY(), rest);
    EXPECT_GT(rest, afterDrag + 100);
    EXPECT_TRUE(tapped.empty()) << "a scroll is not a tap on a row";
    // Rows now in view are the ones drawn.
    const int first = static_cast<int>(rest / 100);
    const auto rows = DrawnRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), first);
}

TEST_F(ScrollTest, PressStopsInertia) {
    Build(100);
    Drag({540, 1200}, {540, 900}, 5);
    ASSERT_GT(scroll->Velocity().y, 0);
    // The finger goes down inside the view and is not lifted, so the list has to stay caught in
    // the next frame too.
    In().PointerDown({540, 1000});
    Step();
    EXPECT_EQ(scroll->Velocity().y, 0);
    const float held = ContentY();
    Step();
    EXPECT_EQ(ContentY(), held);
}

TEST_F(ScrollTest, ElasticEdgeRubberBandsAndSpringsBack) {
    Build(100);
    In().PointerDown({540, 900});
    Step();
    for (int i = 1; i <= 4; ++i) {
        // The list is already at its top, so the 200 pixels of pull all go past the edge. The
        // position turns negative but must stay short of -200.
        In().PointerMove({540, 900 + 50.0f * i});  // pull the top of the list down
        Step();
    }
    EXPECT_LT(ContentY(), 0);
    EXPECT_GT(ContentY(), -200) << "it moves less than the finger past the edge";
    In().PointerUp({540, 1100});
    Step();
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_NEAR(ContentY(), 0, 0.5f);
}

TEST_F(ScrollTest, ClampedMovementStopsAtTheEdges) {
    Build(100);
    scroll->SetMovement(ScrollRect::MovementType::Clamped);
    Drag({540, 900}, {540, 1300}, 4);
    EXPECT_EQ(ContentY(), 0);
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(ContentY(), 0);
}

TEST_F(ScrollTest, NormalizedPositionAndSettableContentPosition) {
    Build(100);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4) << "top shown";
    // The scrollable range is 10000 - 800 = 9200 units and the normalised value runs against it: 1
    // is the top, 0 the bottom at 9200, and 0.5 gives 4600.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(ContentY(), 9200, 1e-2);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(ContentY(), 4600, 1e-2);
    scroll->SetContentPosition({0, 1000});
    Step();
    EXPECT_EQ(ContentY(), 1000);
    // Moving the content object directly (a tween) is what the scroll view reads back.
    content->Object().SetLocalPosition({0, content->Object().LocalPosition().y + 100, 0});
    EXPECT_NEAR(ContentY(), 1100, 1e-3);
    // A frame must keep the moved position and not restore the 1000 set earlier.
    Step();
    EXPECT_NEAR(ContentY(), 1100, 1e-3);
}

TEST_F(ScrollTest, TapOnAVisibleRowAfterScrolling) {
    Build(100);
    scroll->SetContentPosition({0, 1000});
    Step();
    Tap({540, 560 + 50});  // first row in view: row 10
    EXPECT_EQ(tapped, (std::vector<int>{10}));
    // The view ends at y 1360. Row 19 is laid out at this point but clipped away, so hit testing
    // has to respect the view's bounds as drawing does.
    Tap({540, 1500});  // below the view: nothing
    EXPECT_EQ(tapped, (std::vector<int>{10}));
}

TEST_F(ScrollTest, TenThousandRowsVisitOnlyVisibleSubtrees) {
    Build(10000, true);
    const auto stats = ui.LastStats();
    // Every row is placed, but only the rows in view have their children walked.
    EXPECT_LT(stats.visited, 10000u + 100u);
    EXPECT_EQ(renderer.Texts().size(), 8u) << "rows 0..7 in view";
    scroll->SetVerticalNormalizedPosition(0);
    Step();
    const auto texts = renderer.Texts();
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts.back().text, "row 9999");
}

TEST_F(ScrollTest, WheelTowardsTheUserShowsRowsFurtherDownAndStopsAtTheEdges) {
    Build(20);  // 2000 units of rows in an 800-unit view: 1200 hidden below
    // One wheel unit moves the content by 160 units, so 2.5 more add 400 and give 560. Ten more
    // would reach 2160 and are cut to the range of 1200.
    In().Scroll({540, 960}, {0, -1});
    Step();
    EXPECT_FLOAT_EQ(ContentY(), 160);
    In().Scroll({540, 960}, {0, -2.5f});
    Step();
    EXPECT_FLOAT_EQ(ContentY(), 560);
    In().Scroll({540, 960}, {0, -10});
    Step();
    EXPECT_FLOAT_EQ(ContentY(), 1200) << "no overshoot past the last row";
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_FLOAT_EQ(ContentY(), 1200) << "nothing springs or glides after a wheel turn";
    In().Scroll({540, 960}, {0, 20});
    Step();
    EXPECT_FLOAT_EQ(ContentY(), 0) << "back at the top, not above it";
}

TEST_F(ScrollTest, WheelOverARowScrollsItsListAndOutsideDoesNothing) {
    Build(20);
    std::vector<glm::vec2> heard;
    scroll->AddListener([&](glm::vec2 p) { heard.push_back(p); });
    // At y 700 the pointer is 140 units below the view's top, over row 1. The wheel turn has to
    // pass from the row up to the ScrollRect and notify the listener once.
    In().Scroll({540, 700}, {0, -1});  // over a row, whose button does not take the wheel
    Step();
    EXPECT_FLOAT_EQ(ContentY(), 160);
    EXPECT_EQ(heard.size(), 1u);
    In().Scroll({100, 100}, {0, -1});  // outside the view
    Step();
    EXPECT_FLOAT_EQ(ContentY(), 160);
    EXPECT_TRUE(tapped.empty());
}

class HorizontalPagerTest : public UiFixture {};

TEST_F(HorizontalPagerTest, HorizontalStripScrollsSideways) {
    auto& canvas = MakeCanvas("canvas");
    auto& view =
        MakeRect(canvas.Object(), "strip", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 542});
    view.Object().AddComponent<Image>();
    auto& scroll = view.Object().AddComponent<ScrollRect>();
    scroll.SetHorizontal(true);
    scroll.SetVertical(false);
    scroll.SetInertia(false);
    // Anchored to the left edge and stretched over the view's height, so the width grows to the
    // right and scrolling forward makes x negative.
    auto& content = MakeRect(view.Object(), "content", {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f});
    auto& group = content.Object().AddComponent<HorizontalLayoutGroup>();
    group.SetSpacing(25);
    content.Object().AddComponent<ContentSizeFitter>().SetHorizontalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i) {
        MakeRect(content.Object(), "shot" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                 {977.01f, 542});
    }
    scroll.SetContent(Ref<RectTransform>(content));
    Step();
    EXPECT_NEAR(content.RectSize().x, 977.01f * 3 + 50, 1e-2);
    Drag({800, 960}, {500, 960}, 3);
    EXPECT_NEAR(scroll.ContentPosition().x, -300, 1e-2);
    EXPECT_EQ(scroll.ContentPosition().y, 0) << "the vertical axis is locked";
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_NEAR(scroll.ContentPosition().x, -300, 1e-2) << "no inertia: it stays";
    // One page is a shot plus the spacing, 977.01 + 25 = 1002.01. The range is the content's width
    // of 2981.03 less the view's 1000, so the normalised position is about 0.506.
    scroll.SetContentPosition({-1002.01f, 0});  // a pager snapping to page 2
    Step();
    EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 1002.01f / (3 * 977.01f + 50 - 1000), 1e-4);
    // The vertical wheel moves a sideways strip sideways, a sideways wheel too.
    ui.GetInput().Scroll({540, 960}, {0, -1});
    Step();
    EXPECT_NEAR(scroll.ContentPosition().x, -1002.01f - 160, 1e-2);
    // A negative x turn goes the opposite way to the negative y turn above, so the two cancel out
    // and the strip returns to its page.
    ui.GetInput().Scroll({540, 960}, {-1, 0});
    Step();
    EXPECT_NEAR(scroll.ContentPosition().x, -1002.01f, 1e-2);
}

}  // namespace

namespace {

// The cue under a view of 800 units over content of `rows` rows of 100: shown while rows lie
// below the view, hidden once the last one is in view, and never for content that fits.
struct MoreCueCase {
    // Used unchanged as the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    int rows;
    float scrolledTo;  // vertical normalised position: 1 the top shown, 0 the bottom
    bool shown;
};

class ScrollMoreCueTest : public ScrollTest, public ::testing::WithParamInterface<MoreCueCase> {};

TEST_P(ScrollMoreCueTest, ShowsWhileThereIsMoreBelow) {
    const MoreCueCase c = GetParam();
    Build(c.rows);
    // A child of the view and not of the content, so it neither scrolls with the rows nor takes a
    // place in their layout.
    auto& cueObject = CreateUiObject(scene, "fade", &scroll->Object()).Object();
    auto& cue = scroll->Object().AddComponent<ScrollMoreCue>();
    cue.SetScrollRect(Ref<ScrollRect>(scroll));
    cue.SetCue(Ref<SceneObject>(cueObject));
    scroll->SetVerticalNormalizedPosition(c.scrolledTo);
    // The cue can trail the view by a frame, so a second one runs before it is checked.
    Step();
    Step();
    EXPECT_EQ(cueObject.ActiveSelf(), c.shown);
    EXPECT_EQ(cue.MoreBelow(), c.shown);
    EXPECT_TRUE(cue.IsIdle()) << "the cue says what the view shows: nothing left to do";
}

// Of 20 rows, 1200 units lie below the view at the top and 600 halfway. Eight rows fill the 800
// units exactly, which must count as nothing more below.
INSTANTIATE_TEST_SUITE_P(Views, ScrollMoreCueTest,
                         ::testing::Values(MoreCueCase{"LongAtTheTop", 20, 1.0f, true},
                                           MoreCueCase{"LongHalfway", 20, 0.5f, true},
                                           MoreCueCase{"LongAtTheEnd", 20, 0.0f, false},
                                           MoreCueCase{"ExactlyFull", 8, 1.0f, false},
                                           MoreCueCase{"Short", 3, 1.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Content that grows under a shown view brings the cue; the cue follows without input.
TEST_F(ScrollTest, TheMoreCueFollowsContentThatGrows) {
    Build(3);
    auto& cueObject = CreateUiObject(scene, "fade", &scroll->Object()).Object();
    auto& cue = scroll->Object().AddComponent<ScrollMoreCue>();
    cue.SetScrollRect(Ref<ScrollRect>(scroll));
    cue.SetCue(Ref<SceneObject>(cueObject));
    Step();
    ASSERT_FALSE(cueObject.ActiveSelf());
    for (int i = 0; i < 10; ++i) {
        MakeRect(content->Object(), "more" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                 {600, 100});
    }
    // This frame lays out the 13 rows, 1300 units in a view of 800. The cue reacts in the next
    // one, so it has to report work left until then.
    Step();
    EXPECT_FALSE(cue.IsIdle()) << "the view has more now: the loop must not sleep on it";
    Step();
    EXPECT_TRUE(cueObject.ActiveSelf());
}

}  // namespace
