#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ui_test_support.h"

using namespace engine;
using engine::testing::UiFixture;

namespace {

// Canvas scale 1 on 1080 x 1920. A 600 x 800 vertical scroll view centred on screen
// (screen rect 240, 560, 600, 800) whose content lines up `rows` rows of 100 units with
// 10 units between them. Each row's image carries its index in its alpha (index + 2).
class LongListTest : public UiFixture {
  protected:
    void Build(int count) {
        canvas = &MakeCanvas("canvas");
        auto& view =
            MakeRect(canvas->Object(), "view", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 800});
        scroll = &view.Object().AddComponent<ScrollRect>();
        scroll->SetInertia(false);
        content = &MakeRect(view.Object(), "content", {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
        auto& group = content->Object().AddComponent<VerticalLayoutGroup>();
        group.SetSpacing(10);
        content->Object().AddComponent<ContentSizeFitter>().SetVerticalFit(
            ContentSizeFitter::FitMode::PreferredSize);
        scroll->SetContent(Ref<RectTransform>(content));
        for (int i = 0; i < count; ++i) AddRow(i);
        Step();
    }
    RectTransform& AddRow(int index) {
        auto& row = MakeRect(content->Object(), "row" + std::to_string(index), {0.5f, 0.5f},
                             {0.5f, 0.5f}, {0, 0}, {600, 100});
        row.Object().AddComponent<Image>().SetColor({0, 0, 0, static_cast<float>(index + 2)});
        rows.push_back(&row);
        return row;
    }
    // Row indices drawn in the last frame.
    std::set<int> DrawnRows() const {
        std::set<int> out;
        for (const auto& d : renderer.Images()) {
            if (d.color.a > 1.5f) out.insert(static_cast<int>(d.color.a + 0.5f) - 2);
        }
        return out;
    }
    // The rows whose own rectangle overlaps the view, found by testing every one.
    std::set<int> RowsInView() const {
        const RectF view{240, 560, 600, 800};
        std::set<int> out;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i]->Object().ActiveInHierarchy()) continue;
            const RectF r = rows[i]->ScreenRect();
            if (r.x < view.x + view.w && view.x < r.x + r.w && r.y < view.y + view.h &&
                view.y < r.y + r.h) {
                out.insert(static_cast<int>(i));
            }
        }
        return out;
    }
    void ScrollTo(float y) {
        scroll->SetContentPosition({0, y});
        Step();
    }

    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<RectTransform*> rows;
};

TEST_F(LongListTest, ScrollingTenThousandRowsVisitsOnlyTheRowsInView) {
    Build(10000);
    ASSERT_FLOAT_EQ(content->RectSize().y, 10000 * 110 - 10);
    for (const float y : {0.0f, 55.0f, 40000.0f, 543210.0f, 1099200.0f, 1099190.0f - 800}) {
        ScrollTo(y);
        SCOPED_TRACE(y);
        const auto& stats = ui.LastStats();
        // The canvas, the view, the content and a handful of rows around the view.
        EXPECT_LT(stats.visited, 20u);
        EXPECT_GE(stats.culled, 10000u - 12u) << "skipped rows still count as culled";
        const auto drawn = DrawnRows();
        EXPECT_FALSE(drawn.empty());
        EXPECT_EQ(drawn, RowsInView());
    }
}

// As a list keeps the places that wait for something to show: after every third row a
// place out of the layout with no height, its picture reaching into the view.
TEST_F(LongListTest, StowedPlacesKeepTheWalkToTheRowsInViewAndAreNeverDrawn) {
    Build(0);
    std::vector<LayoutElement*> places;
    for (int i = 0; i < 9000; ++i) {
        AddRow(i);
        if (i % 3 != 0) continue;
        auto& place = MakeRect(content->Object(), "place", {0.5f, 1}, {0.5f, 1}, {0, -300},
                               {600, 0}, {0.5f, 1});
        auto& element = place.Object().AddComponent<LayoutElement>();
        element.SetIgnoreLayout(true);
        element.SetStowed(true);
        places.push_back(&element);
        MakeImage(place.Object(), "picture", {0, 0}, {600, 400}).SetColor({0, 0, 0, 1});
    }
    const auto pictures = [&] {
        int n = 0;
        for (const auto& d : renderer.Images()) n += d.color.a > 0.5f && d.color.a < 1.5f;
        return n;
    };
    // Every place sits 300 units below the content's top, in the view at first.
    for (const float y : {0.0f, 55.0f, 543210.0f}) {
        ScrollTo(y);
        SCOPED_TRACE(y);
        EXPECT_LT(ui.LastStats().visited, 20u);
        EXPECT_EQ(DrawnRows(), RowsInView());
        EXPECT_EQ(pictures(), 0) << "nothing under a stowed place is drawn";
    }
    // The first place filled: it takes its room after row 0 and is drawn there.
    places[0]->SetStowed(false);
    places[0]->SetIgnoreLayout(false);
    places[0]->Object().GetComponent<RectTransform>()->SetSizeDelta({600, 200});
    ScrollTo(0);
    EXPECT_EQ(pictures(), 1);
    EXPECT_EQ(DrawnRows(), RowsInView());
    EXPECT_NEAR(rows[1]->ScreenRect().y - (rows[0]->ScreenRect().y + 100), 10 + 200 + 10, 0.5f);
    EXPECT_LT(ui.LastStats().visited, 20u);
}

TEST_F(LongListTest, RowsStayInPlaceAfterChangesToTheList) {
    Build(300);
    ScrollTo(110 * 100);  // row 100 at the top of the view
    EXPECT_EQ(DrawnRows(), (std::set<int>{100, 101, 102, 103, 104, 105, 106, 107}));

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a row above the view grows",
         [&] {
             rows[20]->SetSizeDelta({600, 100 + 330});
         }},
        {"a row above the view is hidden", [&] { rows[30]->Object().SetActive(false); }},
        {"a row is inserted above the view",
         [&] { AddRow(static_cast<int>(rows.size())).Object().SetSiblingIndex(10); }},
        {"a row in the view is scaled up",
         [&] {
             rows[99]->Object().SetLocalScale({1.0f, 1.6f, 1.0f});
         }},
        {"a row leaves the layout",
         [&] { rows[50]->Object().AddComponent<LayoutElement>().SetIgnoreLayout(true); }},
        {"the spacing changes",
         [&] { content->Object().GetComponent<VerticalLayoutGroup>()->SetSpacing(3); }},
        {"the padding changes", [&] {
             Padding p;
             p.top = 450;
             content->Object().GetComponent<VerticalLayoutGroup>()->SetPadding(p);
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Step();
        const auto drawn = DrawnRows();
        EXPECT_FALSE(drawn.empty());
        EXPECT_EQ(drawn, RowsInView());
    }
    // After all of them, each arranged row starts 3 units below the one before it.
    const RectTransform* previous = nullptr;
    int arranged = 0;
    for (const auto& child : content->Object().Children()) {
        if (!child->ActiveInHierarchy() || child->GetComponent<LayoutElement>()) continue;
        const RectTransform* rt = child->GetComponent<RectTransform>();
        if (previous) {
            const float bottom = previous->LocalPosition().y + previous->GetRect().YMin();
            const float top = rt->LocalPosition().y + rt->GetRect().YMax();
            ASSERT_NEAR(bottom - top, 3.0f, 1e-2f) << child->Name();
        }
        previous = rt;
        ++arranged;
    }
    EXPECT_EQ(arranged, 299);
}

TEST_F(LongListTest, MirroredListStillShowsTheRowsInView) {
    Build(200);
    // A list drawn upside down: the rows run up the screen.
    content->Object().SetLocalScale({1.0f, -1.0f, 1.0f});
    for (const float y : {0.0f, -2000.0f, -8000.0f}) {
        scroll->SetContentPosition({0, y});
        Step();
        SCOPED_TRACE(y);
        const auto drawn = DrawnRows();
        EXPECT_FALSE(drawn.empty());
        EXPECT_EQ(drawn, RowsInView());
    }
}

}  // namespace
