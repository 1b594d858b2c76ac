/*
 * Drives keyboard focus, its visible ring and hover tinting through simulated input, one frame at
 * a time. The fixture builds a page of named buttons that log their clicks by name. Tests queue
 * key or pointer events on In(), call Step() to have a frame handle them, then read the outcome
 * from ui.Focus(), from the click log or from the draws the renderer recorded. The ring has no
 * object to query here, so it is recognised by the colours of its rectangles; buttons and
 * backgrounds are painted with that in mind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "engine/ui/ui_test_support.h"

// Keys, the mouse and a finger on a page of buttons and on a pop-up over it.
namespace engine::testing {
namespace {

// WCAG's relative luminance and contrast ratio.
double Luminance(Color c) {
    // Undoes the sRGB gamma, because luminance must be summed from linear light. Near black the
    // curve is a straight line; above the limit it is a power, so 1.0 stays 1.0.
    auto channel = [](float v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
// The order of the arguments does not matter, since the lighter colour always goes on top. The
// result runs from 1 for equal luminance to 21 for white on black: (1 + 0.05) / (0 + 0.05).
double Contrast(Color a, Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Neither of the ring's colours, so the ring's draws are told apart by colour.
constexpr Color kButtonColor{0.2f, 0.4f, 0.8f, 1};

class KeyboardFocusTest : public UiFixture {
  protected:
    // Positions are in canvas units from the centre with y up, so Top at 600 is the highest
    // button. The closing Step() runs a first frame, so tests start from a page that has already
    // been laid out.
    KeyboardFocusTest() {
        SetScreen(1080, 1920);
        page = &MakeCanvas("Canvas").Object();
        background = &Stretch(*page, "Background").Object().AddComponent<Image>();
        background->SetColor({0.3f, 0.3f, 0.3f, 1});
        // Three in a column, a fourth to the right of the second; one hidden, one disabled.
        Add(*page, "Top", {0, 600});
        Add(*page, "Middle", {0, 300});
        Add(*page, "Right", {400, 300});
        Add(*page, "Bottom", {0, 0});
        Add(*page, "Hidden", {0, -300}).Object().SetActive(false);
        Add(*page, "Disabled", {0, -600}).SetInteractable(false);
        Step();
    }
    // The listener copies the name, because the argument may be a temporary that is gone long
    // before a click arrives. Object names double as the expected values in the tests, so they
    // should stay unique within a page.
    Button& Add(SceneObject& parent, const std::string& name, glm::vec2 at) {
        Image& image = MakeImage(parent, name, at, {300, 120});
        image.SetColor(kButtonColor);
        auto& b = image.Object().AddComponent<Button>();
        b.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // A pop-up over the page: a full-screen dimming panel and two buttons on it.
    void OpenPopUp() {
        auto& popUp = Stretch(*page, "PopUp").Object();
        Stretch(popUp, "Dim").Object().AddComponent<Image>().SetColor({0, 0, 0, 0.7f});
        Add(popUp, "Stay", {-200, 0});
        Add(popUp, "Leave", {200, 0});
        Step();
    }
    // Takes two frames: one sees the key go down, the next sees it released, so that the same key
    // can be pressed again. Shift goes down before the key and is still held in the frame that
    // handles it. The method hides the enum of the same name, which is why the parameter is
    // spelled engine::Key; before a :: only types and namespaces are looked up, so Key::Tab still
    // works.
    void Key(engine::Key key, bool shift = false) {
        if (shift) In().KeyDown(Key::LeftShift);
        In().KeyDown(key);
        Step();
        In().KeyUp(key);
        if (shift) In().KeyUp(Key::LeftShift);
        Step();
    }
    // An empty string stands for no focus, so no button should be given an empty name.
    std::string Focused() {
        Button* b = ui.Focus().Focused();
        return b ? b->Object().Name() : "";
    }
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (Button* b : ui.Focus().FocusOrder()) names.push_back(b->Object().Name());
        return names;
    }
    // The ring's draws in the last frame: plain rectangles in the ring's colours.
    std::vector<ImageDraw> RingDraws() {
        std::vector<ImageDraw> out;
        for (const ImageDraw& d : renderer.Images()) {
            // The button images have no sprite either, so the colour test is what keeps them out.
            // A new object painted in exactly a ring colour would be counted as part of the ring.
            if (!d.sprite &&
                (d.color == KeyboardFocus::kRingOuter || d.color == KeyboardFocus::kRingInner)) {
                out.push_back(d);
            }
        }
        return out;
    }

    SceneObject* page = nullptr;
    Image* background = nullptr;
    std::vector<std::string> clicks;
};

// Hidden and Disabled were added like the others but must be missing from the order. While the
// pop-up is open, the page's own four buttons drop out as well.
TEST_F(KeyboardFocusTest, OrderSkipsHiddenAndDisabledButtonsAndAPopUpTrapsIt) {
    EXPECT_EQ(Order(), (std::vector<std::string>{"Top", "Middle", "Right", "Bottom"}));
    OpenPopUp();
    EXPECT_EQ(Order(), (std::vector<std::string>{"Stay", "Leave"}));
}

// One scripted walk. Both lists need the same length, because the test records one name after
// every key and compares the whole sequence.
struct KeyWalk {
    const char* name;
    bool popUp;
    std::vector<std::pair<Key, bool>> keys;  // key, Shift held
    std::vector<std::string> focused;        // after each key
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failure would
// show the struct's raw bytes.
void PrintTo(const KeyWalk& w, std::ostream* os) {
    *os << w.name;
}

// Joins the fixture to the parameter interface, which TEST_P needs in order to offer GetParam().
class KeyWalkTest : public KeyboardFocusTest, public ::testing::WithParamInterface<KeyWalk> {};

TEST_P(KeyWalkTest, FocusFollowsTheKeys) {
    const KeyWalk& walk = GetParam();
    if (walk.popUp) OpenPopUp();
    // Collects the whole walk before comparing, so a failure shows every stop and not just the
    // first wrong one.
    std::vector<std::string> seen;
    for (const auto& [key, shift] : walk.keys) {
        Key(key, shift);
        seen.push_back(Focused());
    }
    EXPECT_EQ(seen, walk.focused);
}

// In the arrow walk the first Down finds nothing focused and lands on Top. The second Right has no
// button further right and leaves the focus where it is, and Left then returns to Middle. In the
// pop-up the third Tab wraps from Leave to Stay, and Up stays put although the page has buttons
// higher up. The names become part of the test names, so they must be unique and contain no
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyWalkTest,
    ::testing::Values(KeyWalk{"TabWrapsAround",
                              false,
                              {{Key::Tab, false},
                               {Key::Tab, false},
                               {Key::Tab, false},
                               {Key::Tab, false},
                               {Key::Tab, false}},
                              {"Top", "Middle", "Right", "Bottom", "Top"}},
                      KeyWalk{"ShiftTabGoesBackFromTheEnd",
                              false,
                              {{Key::Tab, true}, {Key::Tab, true}, {Key::Tab, true}},
                              {"Bottom", "Right", "Middle"}},
                      KeyWalk{"ArrowsGoToTheNearestInTheirDirection",
                              false,
                              {{Key::Down, false},
                               {Key::Down, false},
                               {Key::Right, false},
                               {Key::Right, false},
                               {Key::Left, false},
                               {Key::Down, false},
                               {Key::Up, false}},
                              {"Top", "Middle", "Right", "Right", "Middle", "Bottom", "Middle"}},
                      KeyWalk{"APopUpKeepsTabAndArrowsInside",
                              true,
                              {{Key::Tab, false},
                               {Key::Tab, false},
                               {Key::Tab, false},
                               {Key::Up, false},
                               {Key::Left, false}},
                              {"Stay", "Leave", "Stay", "Stay", "Stay"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Tab puts the focus on Top, where Enter clicks, then on Middle, where Space clicks, so the log
// also proves that both keys work.
TEST_F(KeyboardFocusTest, EnterAndSpaceClickTheFocusedButtonOnlyWhileTheRingShows) {
    Key(Key::Enter);
    EXPECT_TRUE(clicks.empty()) << "nothing focused yet";
    Key(Key::Tab);
    Key(Key::Enter);
    Key(Key::Tab);
    Key(Key::Space);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Top", "Middle"}));
    // After a finger's tap on the page's background the ring is gone, and so are the keys.
    Tap(glm::vec2{50, 50});
    // Middle was the last button focused; a third entry in the log would mean that Enter still
    // reached it.
    Key(Key::Enter);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(KeyboardFocusTest, ActivatingConsumesTheKeyForTheRestOfTheFrame) {
    Key(Key::Tab);
    // Key() is not used here because it would release the key and run another frame before the
    // check could look at this one.
    In().KeyDown(Key::Enter);
    Step();
    EXPECT_FALSE(In().GetKeyDown(Key::Enter)) << "a page's own Enter would act twice";
    In().KeyUp(Key::Enter);
    Step();
}

TEST_F(KeyboardFocusTest, RingDrawsAfterKeysAndAMouseClickHidesIt) {
    EXPECT_TRUE(RingDraws().empty());
    Key(Key::Tab);
    const auto ring = RingDraws();
    ASSERT_EQ(ring.size(), 8u) << "two bands of four sides";
    // Around Top's rectangle, outside it.
    const RectF top = scene.Find("Canvas/Top")->GetComponent<RectTransform>()->ScreenRect();
    for (const ImageDraw& d : ring) {
        // True for a draw lying wholly within the button. Each of the ring's sides must stick out
        // of it, while the two checks below keep it within 20 pixels of the button's left and
        // right edges.
        const bool inside = d.dest.x >= top.x && d.dest.y >= top.y &&
                            d.dest.x + d.dest.w <= top.x + top.w &&
                            d.dest.y + d.dest.h <= top.y + top.h;
        EXPECT_FALSE(inside);
        EXPECT_GE(d.dest.x + d.dest.w, top.x - 20);
        EXPECT_LE(d.dest.x, top.x + top.w + 20);
    }
    // The renderer counts frames drawn, so an unchanged count over two steps shows that a still
    // page with a ring is not redrawn.
    const int framesBefore = renderer.frames;
    Step();
    Step();
    EXPECT_EQ(renderer.frames, framesBefore) << "a standing ring draws nothing more";
    In().PointerDown({50, 50}, PointerSource::Mouse);
    In().PointerUp({50, 50}, PointerSource::Mouse);
    Step();
    EXPECT_TRUE(RingDraws().empty());
}

TEST_F(KeyboardFocusTest, RingStandsOutFromAnyBackground) {
    const Color backgrounds[] = {{0, 0, 0, 1},
                                 {1, 1, 1, 1},
                                 {0.5f, 0.5f, 0.5f, 1},
                                 {0.09f, 0.11f, 0.17f, 1},
                                 {0.12f, 0.49f, 0.3f, 1},
                                 {0.9f, 0.2f, 0.2f, 1}};
    // Every pass tabs one button further, and six passes over four buttons wrap around; which
    // button carries the ring makes no difference to the colours.
    for (const Color& bg : backgrounds) {
        background->SetColor(bg);
        Key(Key::Tab);
        const auto ring = RingDraws();
        ASSERT_FALSE(ring.empty());
        double best = 0;
        // Takes the better of the ring's colours, since one that stands out is enough: a light
        // band can vanish on white as long as the dark one shows.
        for (const ImageDraw& d : ring) best = std::max(best, Contrast(d.color, bg));
        EXPECT_GE(best, 3.0) << bg.r << "," << bg.g << "," << bg.b;
    }
}

TEST_F(KeyboardFocusTest, MouseHoverTintsAButtonAndATouchLeavesNone) {
    Button& middle = *scene.Find("Canvas/Middle")->GetComponent<Button>();
    const glm::vec2 over = middle.GetComponent<RectTransform>()->ScreenCenter();
    struct Case {
        const char* what;
        PointerSource source;
        glm::vec2 at;
        bool hovered;
    };
    // The order matters, because hover carries over from case to case. The finger comes while the
    // mouse still hovers over the button, so the last case shows that a touch clears an existing
    // hover.
    const Case cases[] = {{"the mouse over it", PointerSource::Mouse, over, true},
                          {"the mouse away", PointerSource::Mouse, {5, 5}, false},
                          {"the mouse back", PointerSource::Mouse, over, true},
                          {"a finger on it", PointerSource::Touch, over, false}};
    for (const Case& c : cases) {
        if (c.source == PointerSource::Touch) {
            In().PointerDown(c.at, c.source);
            In().PointerUp(c.at, c.source);
        } else {
            In().PointerMove(c.at, c.source);
        }
        Step();
        EXPECT_EQ(middle.IsHovered(), c.hovered) << c.what;
        EXPECT_EQ(middle.TargetGraphic()->Tint() == middle.HoverColor(), c.hovered) << c.what;
    }
}

TEST_F(KeyboardFocusTest, FocusedButtonInAScrollViewIsScrolledIntoView) {
    // The view shows 300 units of a 1200 unit content. Row3 is centred 1050 below the content's
    // top and spans 950 to 1150, so it starts 650 below the view's lower edge. Only an offset
    // between 850 and 900, the clamped maximum, shows it whole.
    auto& view = MakeRect(*page, "View", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -700}, {600, 300});
    auto& scroll = view.Object().AddComponent<ScrollRect>();
    auto& content =
        MakeRect(view.Object(), "Content", {0, 1}, {1, 1}, {0, 0}, {0, 1200}, {0.5f, 1});
    scroll.SetContent(Ref<RectTransform>(&content));
    scroll.SetMovement(ScrollRect::MovementType::Clamped);
    for (int i = 0; i < 4; ++i) {
        auto& row = MakeRect(content.Object(), "Row" + std::to_string(i), {0, 1}, {1, 1},
                             {0, -150.0f - 300.0f * static_cast<float>(i)}, {0, 200});
        row.Object().AddComponent<Image>().SetColor(kButtonColor);
        row.Object().AddComponent<Button>();
    }
    Step();
    ui.Focus().Focus(scene.Find("Canvas/View/Content/Row3")->GetComponent<Button>());
    Step();
    Step();
    const RectF viewRect = view.ScreenRect();
    const RectF row =
        scene.Find("Canvas/View/Content/Row3")->GetComponent<RectTransform>()->ScreenRect();
    // Half a pixel of slack absorbs rounding in the scroll offset.
    EXPECT_GE(row.y, viewRect.y - 0.5f);
    EXPECT_LE(row.y + row.h, viewRect.y + viewRect.h + 0.5f);
    // Focus given from code, with no key pressed, must bring up the full ring too.
    EXPECT_EQ(RingDraws().size(), 8u);
}

}  // namespace
}  // namespace engine::testing
