// The info page: filling from the chosen entry, screenshot sizing, the strip's padding and
// paging by buttons and swipes.
#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/addon_info_loader.h"
#include "catalogue/screenshot.h"
#include "catalogue/scroll_view_swipe_controller.h"
#include "catalogue_fixture.h"
#include "engine/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_driver.h"
#include "support/engine_fixture.h"

namespace app::testing {
namespace {

// The strip object carries the swipe controller. Its Content child carries the layout group, has
// the screenshot views as children, and is the object that moves when the page changes.
constexpr const char* kStrip = "Safe/Screenshots";
constexpr const char* kContent = "Safe/Screenshots/Content";

// Both OpenInfo overloads store the entry before they open the page, because the page fills itself
// from the stored entry while it opens. In the other order it would report an error and stay
// empty.
class AddonInfoTest : public CatalogueTest {
  protected:
    engine::SceneObject& OpenInfo(const std::string& key) {
        Choose(key);
        return OpenPage(Page::AddonInfo);
    }
    // Takes the first entry of the given list, so the list must not be empty. Entry keeps the list
    // alive after the caller's pointer is gone.
    engine::SceneObject& OpenInfo(std::shared_ptr<AddonDataList> list) {
        CurrentAddonContainer::SetCurrentAddon(AddonDataList::Entry(list, 0));
        return OpenPage(Page::AddonInfo);
    }
    engine::RectTransform& ContentRect() { return Get<engine::RectTransform>(kContent); }
    ScrollViewSwipeController& Swipes() { return Get<ScrollViewSwipeController>(kStrip); }
    float ContentX() { return ContentRect().LocalPosition().x; }
    glm::vec2 StripCenter() { return engine::UiDriver::CenterOf(At(kStrip)).value(); }
    // A horizontal swipe of `dx` pixels across the strip, then the move's time.
    void Swipe(float dx) {
        // The drag is centred on the strip, so its sign gives the direction: -150 runs from 75 px
        // right of the centre to 75 px left of it and leads to the next page.
        const glm::vec2 c = StripCenter();
        Drag(c - glm::vec2(dx / 2, 0), c + glm::vec2(dx / 2, 0));
        Frames(4);
    }
};

TEST_F(AddonInfoTest, FillsIconNameDescriptionAndOneViewPerScreenshot) {
    OpenInfo("sky_islands");
    auto entry = Entry("sky_islands");
    EXPECT_EQ(Get<engine::Image>("Safe/Top/Icon").GetSprite(), entry->Icon);
    EXPECT_EQ(TextAt("Safe/Top/Name"), "Sky Islands");
    EXPECT_EQ(TextAt("Safe/Description"),
              localization.Get("AddonDataTable", "sky_islandsDescription"));
    // Stops the test on a wrong count, because the loop below dereferences one child for each
    // screenshot.
    ASSERT_EQ(At(kContent).ChildCount(), entry->Screenshots.size());
    for (std::size_t i = 0; i < entry->Screenshots.size(); ++i) {
        EXPECT_EQ(At(kContent).Child(i)->GetComponent<engine::Image>()->GetSprite(),
                  entry->Screenshots[i])
            << "in list order";
    }
    EXPECT_TRUE(errors.empty());
}

// Nothing is chosen here. The exception from filling the page ends up in the fixture's errors list
// with its type name in front, while the page itself still becomes the current one.
TEST_F(AddonInfoTest, WithoutAChosenEntryTheErrorIsReportedAndThePageStaysAsAuthored) {
    OpenPage(Page::AddonInfo);
    ASSERT_EQ(errors.size(), 1u);
    // The Russian text means "The current mod was not saved!".
    EXPECT_EQ(errors[0], "NullReferenceError: Текущий мод не сохранился!");
    EXPECT_EQ(TextAt("Safe/Top/Name"), "");
    EXPECT_EQ(Get<engine::Image>("Safe/Top/Icon").GetSprite(), nullptr);
    EXPECT_EQ(At(kContent).ChildCount(), 0u);
    Frames(10);  // and the app runs on
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonInfo);
}

// Calls the loader directly, so the exception reaches this test instead of the errors list and its
// text has no type name in front. The page is first opened with an entry, since otherwise the
// loader could not be reached without a first error.
TEST_F(AddonInfoTest, LoadThrowsNullReferenceWithTheMessage) {
    Choose("sky_islands");
    OpenPage(Page::AddonInfo);
    CurrentAddonContainer::ResetForTests();
    try {
        Current().GetComponent<AddonInfoLoader>()->Load();
        FAIL() << "no error";
    } catch (const engine::NullReferenceError& e) {
        EXPECT_STREQ(e.what(), "Текущий мод не сохранился!");
    }
}

struct WidthCase {
    float imageWidth;
    float viewWidth;
};

// GoogleTest finds PrintTo through the namespace of its argument, so the function has to stay
// beside its struct. Without it, a failing case would be printed as raw bytes.
void PrintTo(const WidthCase& c, std::ostream* os) {
    *os << "image " << c.imageWidth << " wide";
}

// Needs only a bare scene, so it builds on the engine harness and not on the catalogue fixture.
class ScreenshotWidth : public ::testing::TestWithParam<WidthCase>,
                        protected engine::testing::EngineHarness {};

// The expected values fit a width of 1.8026 times the image width: 300 gives 540.78 and 541 gives
// 975.21. The height stays at 542 whatever the image is.
TEST_P(ScreenshotWidth, ScaledFromTheImageWidthUpToTheCap) {
    auto& rect = engine::CreateUiObject(eng.GetScene(), "view");
    auto& image = rect.Object().AddComponent<engine::Image>();
    (void)image;
    auto& shot = rect.Object().AddComponent<Screenshot>();
    shot.SetScreenshotResolution(GetParam().imageWidth);
    // The tolerance covers the rounding of the table to two decimals, as 541 * 1.8026 is really
    // 975.2066.
    EXPECT_NEAR(rect.SizeDelta().x, GetParam().viewWidth, 0.005f);
    EXPECT_EQ(rect.SizeDelta().y, 542.0f);
}

// 541 and 542 lie on either side of the cap. 542 * 1.8026 gives 977.01, and wider images, here 960
// and 4000, get the same width.
INSTANTIATE_TEST_SUITE_P(Widths, ScreenshotWidth,
                         ::testing::Values(WidthCase{300, 540.78f}, WidthCase{100, 180.26f},
                                           WidthCase{541, 975.21f}, WidthCase{542, 977.01f},
                                           WidthCase{960, 977.01f}, WidthCase{4000, 977.01f}));

// Repeats the sizing through the real page, where the width comes from the loaded image instead of
// a test parameter.
TEST_F(AddonInfoTest, ShippedScreenshotsAreSizedFromTheirImages) {
    struct Case {
        const char* key;
        std::size_t index;
        float width;
    };
    // desert_temple's second image is exactly 542 px wide, winter_village's is 300 px.
    for (const Case& c : {Case{"desert_temple", 1, 977.01f}, Case{"desert_temple", 0, 977.01f},
                          Case{"winter_village", 0, 540.78f}}) {
        SCOPED_TRACE(::testing::Message() << c.key << " " << c.index);
        OpenInfo(c.key);
        auto* view = At(kContent).Child(c.index)->GetComponent<engine::RectTransform>();
        EXPECT_NEAR(view->SizeDelta().x, c.width, 0.005f);
        EXPECT_EQ(view->SizeDelta().y, 542.0f);
    }
}

struct HeightCase {
    int screenshots;
    float height;
};

void PrintTo(const HeightCase& c, std::ostream* os) {
    *os << c.screenshots << " screenshots";
}

class StripHeight : public AddonInfoTest, public ::testing::WithParamInterface<HeightCase> {};

// The expected height is n * 542 plus 25 between neighbours: two views give 1084 + 25 = 1109 and
// four give 2168 + 75 = 2243. For no views the same formula would give -25, so zero is a case of
// its own.
TEST_P(StripHeight, ViewsAndSpacingButNothingForNoScreenshots) {
    OpenInfo(MakeCatalogue(1, GetParam().screenshots));
    EXPECT_EQ(ContentRect().SizeDelta().y, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Counts, StripHeight,
                         ::testing::Values(HeightCase{0, 0.0f}, HeightCase{1, 542.0f},
                                           HeightCase{2, 1109.0f}, HeightCase{4, 2243.0f}));

struct PaddingCase {
    float zoneWidth;
    float screenshotWidth;
    int padding;
};

void PrintTo(const PaddingCase& c, std::ostream* os) {
    *os << "zone " << c.zoneWidth << " wide";
}

class StripPadding : public CatalogueTest, public ::testing::WithParamInterface<PaddingCase> {};

// The padding is (zone width - screenshot width) * 0.25, cut to a whole number. For 1080 that is
// 102.99 * 0.25 = 25.7, which becomes 25.
TEST_P(StripPadding, AQuarterOfTheSpareWidthTruncatedOnBothSidesOnly) {
    const PaddingCase& c = GetParam();
    // The layout group starts with four different paddings that are not zero. Finding zero at the
    // top and bottom afterwards proves that those sides are overwritten too, not merely left
    // alone.
    Write("templates/strip.json", R"({"name": "Zone", "rect": {"sizeDelta": [)" +
                                      std::to_string(c.zoneWidth) + R"(, 600]},
        "components": [{"type": "ResponsiveScreenshotsLayoutPadding",
                        "screenshotWidth": )" +
                                      std::to_string(c.screenshotWidth) + R"(,
                        "screenshotsLayoutGroup": "Content"}],
        "children": [{"name": "Content", "components": [{"type": "HorizontalLayoutGroup",
            "padding": {"left": 3, "right": 4, "top": 7, "bottom": 9}}]}]})");
    engine::SceneObject& zone = Create("strip.json");
    // Lets the component run once before the padding is read.
    Frame(1.0 / 60);
    const auto& p =
        zone.Find("Content")->GetComponent<engine::HorizontalLayoutGroup>()->GetPadding();
    EXPECT_EQ(p.left, c.padding);
    EXPECT_EQ(p.right, c.padding);
    EXPECT_EQ(p.top, 0);
    EXPECT_EQ(p.bottom, 0);
}

// A zone narrower than the screenshot gives a negative padding: (900 - 977.01) * 0.25 is -19.25.
// Cutting goes toward zero and gives -19, where rounding down would give -20.
INSTANTIATE_TEST_SUITE_P(Widths, StripPadding,
                         ::testing::Values(PaddingCase{1080, 977.01f, 25},
                                           PaddingCase{1000, 977.01f, 5},
                                           PaddingCase{977.01f, 977.01f, 0},
                                           PaddingCase{900, 977.01f, -19},
                                           PaddingCase{2000, 1000, 250}));

TEST_F(AddonInfoTest, ShippedStripIsPaddedFromItsVisibleWidth) {
    OpenInfo("crystal_caves");
    // The strip spans the 1080-unit page: (1080 - 977.01) * 0.25 -> 25.
    EXPECT_EQ(Get<engine::HorizontalLayoutGroup>(kContent).GetPadding().left, 25);
}

struct ThresholdCase {
    int screenWidth;
    float threshold;
};

void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << "screen " << c.screenWidth << " wide";
}

class SwipeThreshold : public AddonInfoTest, public ::testing::WithParamInterface<ThresholdCase> {};

// The division drops the fraction: 1000 / 15 is 66.7 and gives 66, and 14 / 15 gives 0.
TEST_P(SwipeThreshold, AFifteenthOfTheScreenWidthInWholePixels) {
    // The size is set before the page opens, so a change of screen size while the page is up is
    // not covered here.
    Ui().GetScreen().SetSize(GetParam().screenWidth, 1920);
    OpenInfo("crystal_caves");
    EXPECT_EQ(Swipes().DragThreshold(), GetParam().threshold);
}

INSTANTIATE_TEST_SUITE_P(Screens, SwipeThreshold,
                         ::testing::Values(ThresholdCase{1080, 72}, ThresholdCase{1000, 66},
                                           ThresholdCase{720, 48}, ThresholdCase{14, 0}));

// Page numbers start at 1, while the strip's children are indexed from 0. The last page number
// equals the number of views.
TEST_F(AddonInfoTest, PagesAreTheStripsViewsAndStartAtOne) {
    OpenInfo("sky_islands");
    EXPECT_EQ(Swipes().MaxPage(), 4);
    EXPECT_EQ(Swipes().CurrentPage(), 1);
}

// One step is 1002.01 units, a view of 977.01 plus the spacing of 25. The content moves left for a
// higher page, so page 3 rests at start - 2004.02.
TEST_F(AddonInfoTest, NextAndPreviousButtonsMoveByOneStepWithinTheStrip) {
    OpenInfo("crystal_caves");  // three screenshots
    // Positions are compared with the resting place of page 1, which keeps the checks independent
    // of padding and anchoring.
    const float start = ContentX();
    Tap("Safe/Pager/Next");
    Frames(4);
    EXPECT_EQ(Swipes().CurrentPage(), 2);
    EXPECT_NEAR(ContentX(), start - 1002.01f, 1e-3);
    Tap("Safe/Pager/Next");
    Frames(4);
    EXPECT_NEAR(ContentX(), start - 2004.02f, 1e-3);
    // Counted just before the tap, so an equal count afterwards proves that no move starts at all.
    // The position alone could not tell this from a move that ends where it began.
    const std::size_t tweens = engine::ActiveTweenCount();
    Tap("Safe/Pager/Next");  // on the last page: nothing moves
    EXPECT_EQ(engine::ActiveTweenCount(), tweens);
    Frames(4);
    EXPECT_EQ(Swipes().CurrentPage(), 3);
    EXPECT_NEAR(ContentX(), start - 2004.02f, 1e-3);
    Tap("Safe/Pager/Previous");
    Frames(4);
    EXPECT_EQ(Swipes().CurrentPage(), 2);
    EXPECT_NEAR(ContentX(), start - 1002.01f, 1e-3);
}

struct SwipeCase {
    const char* name;
    int startPage;  // reached with the next button first
    float dx;       // end x - press x, screen pixels
    int page;       // after the swipe
    bool moves;     // a move starts (to the new page or back to the current one)
};

void PrintTo(const SwipeCase& c, std::ostream* os) {
    *os << c.name;
}

class SwipeGesture : public AddonInfoTest, public ::testing::WithParamInterface<SwipeCase> {};

// The comparison with the threshold is strict: -73 px turns the page while -72 px slides back. A
// negative dx leads to the next page, a positive one to the previous.
TEST_P(SwipeGesture, LongerThanTheThresholdChangesThePage) {
    const SwipeCase& c = GetParam();
    OpenInfo("crystal_caves");  // three pages, threshold 72 px
    const float start = ContentX();
    // Reaches the start page with the button, so that the drag below is the only swipe in the
    // test.
    for (int i = 1; i < c.startPage; ++i) {
        Tap("Safe/Pager/Next");
        Frames(4);
    }
    const glm::vec2 center = StripCenter();
    Drag(center - glm::vec2(c.dx / 2, 0), center + glm::vec2(c.dx / 2, 0));
    const float left = ContentX();  // where the drag left the content
    Frames(4);
    EXPECT_EQ(Swipes().CurrentPage(), c.page);
    if (c.moves) {
        // Page 1 rests at start and page 3 two steps to the left of it.
        EXPECT_NEAR(ContentX(), start - 1002.01f * static_cast<float>(c.page - 1), 1e-3);
    } else {
        EXPECT_EQ(ContentX(), left) << "no move: the content stays where the drag left it";
        EXPECT_NE(ContentX(), start - 1002.01f * static_cast<float>(c.page - 1));
    }
}

// The case names become part of the test names, so they must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Gestures, SwipeGesture,
    ::testing::Values(SwipeCase{"LeftPastThresholdGoesNext", 1, -73, 2, true},
                      SwipeCase{"LeftExactlyThresholdMovesBack", 1, -72, 1, true},
                      SwipeCase{"RightExactlyThresholdMovesBack", 2, 72, 2, true},
                      SwipeCase{"RightPastThresholdGoesPrevious", 2, 100, 1, true},
                      // Past either end: back to the current page, never left in between.
                      SwipeCase{"RightOnFirstPageSlidesBack", 1, 100, 1, true},
                      SwipeCase{"LeftOnLastPageSlidesBack", 3, -100, 3, true},
                      SwipeCase{"ShortLeftOnLastPageMovesBack", 3, -40, 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct PagerCase {
    int shots;
    const char* dots;  // on the first page
};

void PrintTo(const PagerCase& c, std::ostream* os) {
    *os << c.shots << " screenshots";
}

class PagerEnds : public AddonInfoTest, public ::testing::WithParamInterface<PagerCase> {};

// Swipes from the first page to the last and back, trying to go past both ends, and checks the
// resting position after each swipe on the way out. An empty strip reports zero pages but still
// stands on page 1.
TEST_P(PagerEnds, EverySwipeEndsOnAPageAndTheDotsAndArrowsSayWhere) {
    const int shots = GetParam().shots;
    OpenInfo(MakeCatalogue(1, shots));
    const float start = ContentX();
    auto& previous = Get<engine::Button>("Safe/Pager/Previous");
    auto& next = Get<engine::Button>("Safe/Pager/Next");
    EXPECT_EQ(Swipes().MaxPage(), shots);
    // Strips of no or one screenshot have an empty text here, since there is nothing to page
    // through.
    EXPECT_EQ(TextAt("Safe/Pager/Dots"), GetParam().dots);
    EXPECT_EQ(Shown("Safe/Screenshots/Empty"), shots == 0);
    EXPECT_FALSE(previous.IsInteractable()) << "nothing before the first page";
    EXPECT_EQ(next.IsInteractable(), shots > 1);

    // To the last page by swipes, then once more past it.
    for (int page = 1; page <= std::max(shots, 1); ++page) {
        // 150 px is well over the threshold of 72. With two screenshots the first swipe reaches
        // page 2 and the second stays there. With none, the max with 1 still gives one swipe,
        // which must end on page 1.
        Swipe(-150);
        const int expected = std::min(page + 1, std::max(shots, 1));
        EXPECT_EQ(Swipes().CurrentPage(), shots == 0 ? 1 : expected);
        EXPECT_NEAR(ContentX(), start - 1002.01f * static_cast<float>(Swipes().CurrentPage() - 1),
                    1e-3)
            << "rests on page " << Swipes().CurrentPage() << " after swipe " << page;
    }
    if (shots > 0) {
        EXPECT_EQ(Swipes().CurrentPage(), shots);
        EXPECT_FALSE(next.IsInteractable()) << "nothing after the last page";
        // With a single screenshot its page is first and last at once, so both arrows are off.
        EXPECT_EQ(previous.IsInteractable(), shots > 1);
    }
    // And back past the first page.
    for (int i = 0; i < shots + 1; ++i) Swipe(150);
    // The way back from page n needs n - 1 swipes and the loop makes n + 1, so the last ones push
    // against the first page. From page 4 that is three swipes needed out of five.
    EXPECT_EQ(Swipes().CurrentPage(), 1);
    EXPECT_NEAR(ContentX(), start, 1e-3);
    EXPECT_EQ(TextAt("Safe/Pager/Dots"), GetParam().dots);
}

// The filled dot marks the current page and the hollow ones the others, with one space between
// them.
INSTANTIATE_TEST_SUITE_P(Strips, PagerEnds,
                         ::testing::Values(PagerCase{0, ""}, PagerCase{1, ""},
                                           PagerCase{2, "\u25CF \u25CB"},
                                           PagerCase{4, "\u25CF \u25CB \u25CB \u25CB"}));

// A lone view gets half of the spare width on its left, not the quarter used otherwise. For a
// 1080-unit strip and a view at the 977.01 cap that would be 51 instead of 25.
TEST_F(AddonInfoTest, ALoneScreenshotSitsInTheMiddleOfTheStrip) {
    OpenInfo(MakeCatalogue(1, 1));
    Frames(2);
    auto& shot = *At(kContent).Child(0)->GetComponent<engine::RectTransform>();
    const float width = Get<engine::RectTransform>(kStrip).RectSize().x;
    EXPECT_EQ(Get<engine::HorizontalLayoutGroup>(kContent).GetPadding().left,
              static_cast<int>((width - shot.SizeDelta().x) * 0.5f));
}

// One wheel step turns exactly one page, down for the next and up for the previous. If the scroll
// view also reacted to the wheel, the content would miss the exact page position.
TEST_F(AddonInfoTest, TheWheelPagesTheStrip) {
    OpenInfo("crystal_caves");
    const float start = ContentX();
    Ui().GetInput().Scroll(StripCenter(), {0, -1});
    Frames(30);
    EXPECT_EQ(Swipes().CurrentPage(), 2);
    EXPECT_NEAR(ContentX(), start - 1002.01f, 1e-3) << "the strip's own scrolling stays out";
    Ui().GetInput().Scroll(StripCenter(), {0, 1});
    Frames(30);
    EXPECT_EQ(Swipes().CurrentPage(), 1);
    EXPECT_NEAR(ContentX(), start, 1e-3);
}

TEST_F(AddonInfoTest, AnInstalledAddOnSaysSoBesideItsNameAndInTheHeader) {
    OpenInfo("sky_islands");
    EXPECT_FALSE(Shown("Safe/Top/Installed"));
    EXPECT_EQ(TextAt("Safe/Header/Title"), "Sky Islands");
    // The file holds arbitrary text and the label still appears. The page is opened again
    // afterwards, so the test does not ask an open page to notice a new file.
    fileSystem.AddFile("/data/addons/sky_islands.zip", "installed");
    OpenInfo("sky_islands");
    EXPECT_TRUE(Shown("Safe/Top/Installed"));
    EXPECT_EQ(TextAt("Safe/Top/Installed"), "Installed on this device");
}

TEST_F(AddonInfoTest, MoreInfoButtonOpensTheMoreInfoPage) {
    OpenInfo("crystal_caves");
    Tap("Safe/MoreInfo");
    Frames(6);
    EXPECT_EQ(Opener().CurrentPage(), Page::AddonMoreInfo);
}

// The list is not opened in this test first, so Back is expected to lead there without a visit to
// it before.
TEST_F(AddonInfoTest, BackButtonReturnsToTheList) {
    OpenInfo("crystal_caves");
    Tap("Safe/Header/Back");
    Frames(6);
    EXPECT_EQ(Opener().CurrentPage(), Page::Addons);
}

}  // namespace
}  // namespace app::testing
