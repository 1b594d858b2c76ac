/*
 * Follows touches from the screen to the object that receives them: which graphic is hit, when a
 * press counts as a click and who gets a drag. Tests lay out overlapping objects on one or two
 * canvases, send taps and drags in screen pixels, and read click counters or the event log kept by
 * DragRecorder. Positions are written in canvas units and turned into pixels by Px(), which flips
 * y. Presses sent straight to In() take effect at the next Step().
 */
#include <gtest/gtest.h>

#include "engine/log.h"
#include "ui_test_support.h"

using namespace engine;
using engine::testing::UiFixture;

namespace {

// Writes down every drag callback in order and keeps a copy of the begin, latest drag and end
// events, so a test can check both the sequence and the positions afterwards.
struct DragRecorder : Component, IDragHandler {
    std::vector<std::string> events;
    PointerEvent begin, last, end;
    void OnInitializePotentialDrag(const PointerEvent&) override { events.push_back("init"); }
    void OnBeginDrag(const PointerEvent& e) override {
        events.push_back("begin");
        begin = e;
    }
    void OnDrag(const PointerEvent& e) override {
        events.push_back("drag");
        last = e;
    }
    void OnEndDrag(const PointerEvent& e) override {
        events.push_back("end");
        end = e;
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(events.begin(), events.end(), what));
    }
};

// 1080 x 1920 screen, canvas scale 1: interface units are pixels, origin at the centre, y up.
class PointerTest : public UiFixture {
  protected:
    // Runs one frame with the empty canvas before the test adds its own objects.
    void SetUp() override {
        canvas = &MakeCanvas("canvas");
        Step();
    }
    // A button of 200 x 100 centred at (x, y) units from the canvas centre.
    Button& MakeButton(SceneObject& parent, const std::string& name, glm::vec2 at, int* clicks) {
        auto& img = MakeImage(parent, name, at, {200, 100});
        auto& b = img.Object().AddComponent<Button>();
        b.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Screen pixels of canvas units.
    static glm::vec2 Px(glm::vec2 units) { return {540 + units.x, 960 - units.y}; }

    Canvas* canvas = nullptr;
};

TEST_F(PointerTest, TopmostRaycastTargetTakesTheTap) {
    int a = 0, b = 0;
    MakeButton(canvas->Object(), "a", {0, 0}, &a);
    MakeButton(canvas->Object(), "b", {50, 0}, &b);  // later sibling: on top
    // Button a spans x -100 to 100 and b spans -50 to 150, so 60 lies on both and -90 on a alone.
    Tap(Px({60, 0}));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    Tap(Px({-90, 0}));  // only under a
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(PointerTest, NonTargetGraphicLetsTouchesThroughAndTargetBlocks) {
    int clicks = 0;
    MakeButton(canvas->Object(), "button", {0, 0}, &clicks);
    auto& cover = MakeImage(canvas->Object(), "cover", {0, 0}, {400, 400});
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 0) << "a plain image on top blocks the touch";
    // The ray returns the cover's own object even though nothing on it handles clicks; being a
    // target is enough to stop the touch.
    EXPECT_EQ(ui.Raycast(Px({0, 0})), &cover.Object());
    cover.SetRaycastTarget(false);
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 1);
    cover.SetRaycastTarget(true);
    // Whether a graphic blocks depends on its target flag and not on what can be seen, so an
    // invisible image can serve as a touch shield.
    cover.SetColor(Color::Clear());
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 1) << "a fully transparent target still blocks";
}

TEST_F(PointerTest, HigherSortingCanvasIsHitFirst) {
    int clicks = 0;
    auto& overlay = MakeCanvas("overlay", 10);
    auto& cover = Stretch(overlay.Object(), "cover");
    cover.Object().AddComponent<Image>();
    MakeButton(canvas->Object(), "button", {0, 0}, &clicks);
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 0);
    // Moves the overlay below the first canvas although it was created later: the sorting order
    // decides, not the order of creation.
    overlay.SetSortingOrder(-10);
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, CanvasGroupBlocksOrLetsTouchesThroughItsChildren) {
    int clicks = 0;
    MakeButton(canvas->Object(), "button", {0, 0}, &clicks);
    auto& overlay = Stretch(canvas->Object(), "overlay");
    overlay.Object().AddComponent<Image>();
    auto& group = overlay.Object().AddComponent<CanvasGroup>();
    MakeImage(overlay.Object(), "panel", {0, 0}, {300, 300});
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 0);
    // The setting covers the group's own image as well as everything beneath it, so the single
    // remaining hit is the button.
    group.SetBlocksRaycasts(false);
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 1) << "neither the overlay nor its child panel blocks";
    EXPECT_EQ(ui.RaycastAll(Px({0, 0})).size(), 1u);
}

TEST_F(PointerTest, NonInteractableGroupOrButtonIgnoresClicks) {
    int clicks = 0;
    auto& panel = Stretch(canvas->Object(), "panel");
    auto& group = panel.Object().AddComponent<CanvasGroup>();
    auto& button = MakeButton(panel.Object(), "button", {0, 0}, &clicks);
    // The group and the button must both allow interaction. Each is switched off in turn with the
    // other on, and the last tap shows that the clicks return.
    group.SetInteractable(false);
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 0);
    group.SetInteractable(true);
    button.SetInteractable(false);
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 0);
    button.SetInteractable(true);
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ChildLabelTapReachesTheButtonAbove) {
    int clicks = 0;
    auto& button = MakeButton(canvas->Object(), "button", {0, 0}, &clicks);
    // The label covers the whole button, so the tap lands where both are. The click must still
    // count for the button, which is the label's parent.
    auto& label = Stretch(button.Object(), "label").Object().AddComponent<Text>();
    label.SetText("OK");
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 1);
}

struct MoveCase {
    float distance;
    bool clicks;
};

// Lets GoogleTest name the distance when it reports a parameter.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << "moved " << c.distance;
}

class ClickThreshold : public PointerTest, public ::testing::WithParamInterface<MoveCase> {};

// The button reaches 100 pixels to each side, so even a move of 60 ends on it. Distance alone
// decides, and the limit is inclusive: 10 still clicks and 10.5 does not.
TEST_P(ClickThreshold, ClickOnlyWithinTheDragThreshold) {
    int clicks = 0;
    MakeButton(canvas->Object(), "button", {0, 0}, &clicks);
    // The cases are chosen around a threshold of 10; if the default changes, this stops the test
    // before it can mislead.
    ASSERT_EQ(ui.DragThreshold(), 10.0f);
    const glm::vec2 from = Px({0, 0});
    Drag(from, from + glm::vec2(GetParam().distance, 0), 3);
    EXPECT_EQ(clicks, GetParam().clicks ? 1 : 0) << "moved " << GetParam().distance;
}

INSTANTIATE_TEST_SUITE_P(Distances, ClickThreshold,
                         ::testing::Values(MoveCase{0, true}, MoveCase{6, true}, MoveCase{10, true},
                                           MoveCase{10.5f, false}, MoveCase{60, false}));

TEST_F(PointerTest, ClickNeedsPressAndReleaseOnTheSameObject) {
    int a = 0, b = 0;
    MakeButton(canvas->Object(), "a", {0, 300}, &a);
    MakeButton(canvas->Object(), "b", {0, -300}, &b);
    // The 600 pixel move between the buttons would otherwise count as a drag, and the missing
    // clicks would say nothing about the object.
    ui.SetDragThreshold(10000);  // only the object matters here
    Drag(Px({0, 300}), Px({0, -300}), 2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    Drag(Px({0, 300}), Px({5, 300}), 2);
    EXPECT_EQ(a, 1);
}

// The press lands on a button that has no drag handler, so the search climbs to its parent, inner,
// and stops there. Both recorders on that object get every event, and outer gets none.
TEST_F(PointerTest, DragGoesToNearestHandlerUpTheTree) {
    int clicks = 0;
    auto& outer = Stretch(canvas->Object(), "outer");
    auto& outerDrag = outer.Object().AddComponent<DragRecorder>();
    auto& inner = MakeRect(outer.Object(), "inner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600});
    auto& innerDrag = inner.Object().AddComponent<DragRecorder>();
    auto& second = inner.Object().AddComponent<DragRecorder>();  // same object: also gets it
    MakeButton(inner.Object(), "button", {0, 0}, &clicks);

    Drag(Px({0, 0}), Px({-200, 0}), 4);
    EXPECT_EQ(clicks, 0) << "a drag is not a click";
    EXPECT_TRUE(outerDrag.events.empty());
    EXPECT_EQ(innerDrag.Count("init"), 1);
    EXPECT_EQ(innerDrag.Count("begin"), 1);
    EXPECT_EQ(innerDrag.Count("end"), 1);
    EXPECT_GE(innerDrag.Count("drag"), 3);
    EXPECT_EQ(innerDrag.events.back(), "end");
    EXPECT_EQ(second.events, innerDrag.events);
    // The press position stays the same through the whole drag, so a handler can work out the
    // total movement from any event.
    EXPECT_EQ(innerDrag.end.pressPosition, Px({0, 0}));
    EXPECT_EQ(innerDrag.end.position, Px({-200, 0}));
    EXPECT_EQ(innerDrag.begin.pressPosition, Px({0, 0}));
    // The 200 pixels are split into 4 moves, so the last delta is -50: the movement since the
    // previous event, not since the press.
    EXPECT_EQ(innerDrag.last.delta, glm::vec2(-50, 0));
}

TEST_F(PointerTest, DragStartedOutsideInnerGoesToOuter) {
    auto& outer = Stretch(canvas->Object(), "outer");
    outer.Object().AddComponent<Image>();
    auto& outerDrag = outer.Object().AddComponent<DragRecorder>();
    auto& inner = MakeImage(outer.Object(), "inner", {0, 0}, {100, 100});
    auto& innerDrag = inner.Object().AddComponent<DragRecorder>();
    // The handler is chosen at the press. The drag starts outside inner, which reaches 50 units
    // from the centre, and ends on top of it, yet it belongs to outer throughout.
    Drag(Px({300, 300}), Px({0, 0}), 2);
    EXPECT_TRUE(innerDrag.events.empty()) << "passing over it does not matter";
    EXPECT_EQ(outerDrag.Count("end"), 1);
}

TEST_F(PointerTest, SwipeWithinOneFrameStillDeliversBeginDragAndEnd) {
    auto& area = Stretch(canvas->Object(), "area");
    area.Object().AddComponent<Image>();
    auto& drag = area.Object().AddComponent<DragRecorder>();
    // Press and release arrive in the same frame with no move between them. The release position
    // alone, 300 pixels away, must yield the full sequence, so a handler can count on begin and
    // drag before end.
    In().PointerDown(Px({0, 0}));
    In().PointerUp(Px({300, 0}));
    Step();
    EXPECT_EQ(drag.events, (std::vector<std::string>{"init", "begin", "drag", "end"}));
    EXPECT_EQ(drag.end.position.x - drag.end.pressPosition.x, 300);
}

TEST_F(PointerTest, PressedTintWhilePressedAndDisabledTint) {
    int clicks = 0;
    auto& button = MakeButton(canvas->Object(), "button", {0, 0}, &clicks);
    auto* image = button.GetComponent<Image>();
    In().PointerDown(Px({0, 0}));
    Step();
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(ui.PressedObject(), &button.Object());
    EXPECT_EQ(image->Tint(), button.PressedColor());
    // The button's image is the first thing drawn and its own colour is white, so the drawn red
    // equals the red of the pressed tint.
    EXPECT_FLOAT_EQ(renderer.Images().at(0).color.r, button.PressedColor().r);
    In().PointerUp(Px({0, 0}));
    Step();
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(image->Tint(), button.NormalColor());
    EXPECT_EQ(clicks, 1);
    // The disabled tint applies at once, with no Step() before the check.
    button.SetInteractable(false);
    EXPECT_EQ(image->Tint(), button.DisabledColor());
    EXPECT_EQ(image->GetColor(), Color::White()) << "the tint does not touch the colour";
}

TEST_F(PointerTest, FailingListenerIsLoggedAndOthersRun) {
    ScopedLogSink log;
    int clicks = 0;
    auto& button = MakeButton(canvas->Object(), "button", {0, 0}, &clicks);
    // MakeButton() has already added a counting listener, so the throwing one runs between two
    // that count. A total of 2 shows that the failure did not cut the list short.
    button.AddListener([] { throw NullReferenceError("listener failed"); });
    button.AddListener([&] { ++clicks; });
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "listener failed"));
}

TEST_F(PointerTest, ListenerDestroyingItsButtonIsSafe) {
    int clicks = 0;
    auto& button = MakeButton(canvas->Object(), "button", {0, 0}, &clicks);
    // The button goes away while its own click is being delivered. After the next Step() the
    // canvas no longer finds it, and a tap on the same spot must hit nothing. The local reference
    // must not be used after that.
    button.AddListener([&] { scene.Destroy(button.Object()); });
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 1);
    Step();
    EXPECT_EQ(canvas->Object().Find("button"), nullptr);
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ButtonsUnderMaskAreNotHitOutsideIt) {
    int clicks = 0;
    auto& window =
        MakeRect(canvas->Object(), "window", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    window.Object().AddComponent<Mask>();
    // The mask reaches from y -100 to 100, so just the button's strip from 70 to 100 can be hit.
    // The tap at 150 is on the button but outside the mask, and the one at 80 is inside both.
    MakeButton(window.Object(), "button", {0, 120}, &clicks);  // spans y 70..170
    Tap(Px({0, 150}));
    EXPECT_EQ(clicks, 0) << "outside the mask";
    Tap(Px({0, 80}));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
