/*
 * Checks how UiDriver finds objects by path, judges visibility, reads text and taps. Each test
 * adds a small tree of objects and asks the driver about it. The static Find searches below a
 * given object, while the fixture's driver searches the scene, so its path begins with the canvas
 * name.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_driver.h"
#include "ui_test_support.h"

using namespace engine;
using engine::testing::UiFixture;

namespace {

class UiDriverTest : public UiFixture {
  protected:
    void SetUp() override {
        canvas = &MakeCanvas("Canvas");
        Step();
    }
    Canvas* canvas = nullptr;
};

TEST_F(UiDriverTest, FindsBelowAnObjectWithTheSameSegmentRules) {
    auto& list = Stretch(canvas->Object(), "List").Object();
    auto& first = Stretch(list, "Row").Object();
    auto& second = Stretch(list, "Row").Object();
    auto& label = Stretch(second, "Label").Object();
    // Without a number the first of two equal names is taken, #2 counts from 1, and a wildcard
    // takes the last one created.
    EXPECT_EQ(UiDriver::Find(canvas->Object(), "List/Row"), &first);
    EXPECT_EQ(UiDriver::Find(canvas->Object(), "List/Row#2/Label"), &label);
    EXPECT_EQ(UiDriver::Find(canvas->Object(), "List/R*"), &second) << "the newest match";
    EXPECT_EQ(UiDriver::Find(canvas->Object(), "Canvas/List"), nullptr) << "below, not from it";
    EXPECT_EQ(driver.Find("Canvas/List/Row#2/Label"), &label);
}

TEST_F(UiDriverTest, VisibleMeansActiveAndNotFadedOut) {
    auto& panel = Stretch(canvas->Object(), "Panel").Object();
    auto& item = Stretch(panel, "Item").Object();
    auto& group = panel.AddComponent<CanvasGroup>();
    EXPECT_TRUE(UiDriver::IsVisible(item));
    // Not quite transparent, yet it counts as hidden, while 0.5 does not.
    group.SetAlpha(0.005f);
    EXPECT_FALSE(UiDriver::IsVisible(item)) << "a faded parent hides it";
    group.SetAlpha(0.5f);
    EXPECT_TRUE(UiDriver::IsVisible(item)) << "half faded is still seen";
    panel.SetActive(false);
    EXPECT_FALSE(UiDriver::IsVisible(item));
}

TEST_F(UiDriverTest, TextIsTheObjectsOwnOrTheFirstBelowIt) {
    auto& button = Stretch(canvas->Object(), "Button").Object();
    EXPECT_EQ(UiDriver::TextOf(button), std::nullopt);
    Stretch(button, "Label").Object().AddComponent<Text>().SetText("Назад");
    EXPECT_EQ(UiDriver::TextOf(button), "Назад");
    button.AddComponent<Text>().SetText("Own");
    EXPECT_EQ(UiDriver::TextOf(button), "Own");
}

TEST_F(UiDriverTest, TapHitsTheObjectsCentreAndNeedsARectangle) {
    auto& image = MakeImage(canvas->Object(), "Button", {200, -300}, {200, 100});
    int clicks = 0;
    image.Object().AddComponent<Button>().AddListener([&] { ++clicks; });
    // The canvas centre is (540, 960). UI y points up and screen y down, so the offset (200, -300)
    // leads to (740, 1260).
    EXPECT_EQ(UiDriver::CenterOf(image.Object()), glm::vec2(740, 1260));
    Tap(image.Object());
    EXPECT_EQ(clicks, 1);
    auto& loose = scene.CreateObject("NoRect");
    EXPECT_EQ(UiDriver::CenterOf(loose), std::nullopt);
    // The driver reports the missing rectangle through its return value, whereas the fixture's own
    // Tap throws.
    EXPECT_FALSE(driver.Tap(loose));
    EXPECT_THROW(Tap(loose), std::runtime_error);
}

}  // namespace
