/*
 * Builds small UI trees on a test canvas, steps the engine, and compares the image and text draws
 * held by the test renderer with pixel rects, colours, clips and strings worked out by hand. Tests
 * set up components, call Step, and only then read the renderer, which holds the draws of the
 * latest step. The graphics tests run at scale 0.5, so units halve and an object centred on the
 * canvas sits around pixel (270, 480). The slider tests add pointer input and a listener, and
 * share the track that SetUp prepares.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui_test_support.h"

using namespace engine;
using engine::testing::UiFixture;

namespace {

// The comparison with kept is exact, so kept has to be a real number: NaN equals nothing, itself
// included.
struct FillCase {
    float given, kept;
};

// GoogleTest finds this overload through the type's namespace and uses it to describe the
// parameter in failure messages; without it the struct would be printed as raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << "fill " << c.given;
}

class FillClamp : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillClamp, KeepsFillAmountInRange) {
    Image image;
    image.SetFillAmount(GetParam().given);
    EXPECT_EQ(image.FillAmount(), GetParam().kept);
}

// Values past either end land on the nearest bound. NaN needs its own case because every ordered
// comparison with it is false, so a plain min/max clamp could let it through; it must become 0.
INSTANTIATE_TEST_SUITE_P(Values, FillClamp,
                         ::testing::Values(FillCase{0.25f, 0.25f}, FillCase{1.5f, 1.0f},
                                           FillCase{-0.2f, 0.0f}, FillCase{1.0f, 1.0f},
                                           FillCase{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                           FillCase{std::numeric_limits<float>::infinity(), 1.0f}));

class GraphicsTest : public UiFixture {
  protected:
    void SetUp() override {
        SetScreen(540, 960);  // canvas scale 0.5
        canvas = &MakeCanvas("canvas");
    }
    Canvas* canvas = nullptr;
};

TEST_F(GraphicsTest, ImageDrawCarriesItsSettingsInPixels) {
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 64, 64};
    sprite->border = {8, 8, 8, 8};
    auto& bar = MakeImage(canvas->Object(), "bar", {0, 0}, {400, 40});
    bar.SetSprite(sprite);
    bar.SetSliced(true);
    bar.SetPreserveAspect(true);
    bar.SetFillAmount(0.4f);
    bar.SetColor({1, 0.5f, 0.25f, 0.8f});
    auto& plain = MakeImage(canvas->Object(), "plain", {0, 200}, {300, 100});
    plain.SetCornerRadius(20);
    auto& empty = MakeImage(canvas->Object(), "empty", {0, 400}, {300, 100});
    empty.SetFillAmount(0);
    Step();
    const auto images = renderer.Images();
    // Siblings draw in creation order, so bar is index 0 and plain index 1. ASSERT stops the test
    // here, since indexing a shorter list would run past its end.
    ASSERT_EQ(images.size(), 2u) << "an image filled to 0 draws nothing";
    const ImageDraw& b = images[0];
    EXPECT_EQ(b.sprite, sprite.get());
    EXPECT_TRUE(b.sliced);
    EXPECT_TRUE(b.preserveAspect);
    EXPECT_FLOAT_EQ(b.fillAmount, 0.4f);
    EXPECT_EQ(b.color, (Color{1, 0.5f, 0.25f, 0.8f}));
    // 400 x 40 units become 200 x 20 px, with the corner at (270 - 100, 480 - 10). The rect covers
    // the whole bar although the fill is 0.4, because the fraction travels in its own field.
    EXPECT_EQ(b.dest, (RectF{170, 470, 200, 20}));
    EXPECT_FALSE(b.clip.has_value());
    EXPECT_EQ(images[1].sprite, nullptr);
    EXPECT_FLOAT_EQ(images[1].cornerRadius, 10) << "20 units at scale 0.5";
}

TEST_F(GraphicsTest, AnOutlinedCardDrawsItsBorderThenTheFillInsetOnTop) {
    auto& card = MakeImage(canvas->Object(), "card", {0, 0}, {400, 200});
    card.SetColor({0.1f, 0.1f, 0.2f, 1});
    card.SetCornerRadius(24);
    card.SetOutlineColor({0.5f, 0.5f, 0.6f, 1});
    card.SetOutlineWidth(4);
    Step();
    const auto images = renderer.Images();
    // One component yields two draws. In the reverse order the larger outline rect would cover the
    // fill completely.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].color, (Color{0.5f, 0.5f, 0.6f, 1}));
    EXPECT_EQ(images[0].dest, (RectF{170, 430, 200, 100}));
    EXPECT_FLOAT_EQ(images[0].cornerRadius, 12);
    EXPECT_EQ(images[1].color, (Color{0.1f, 0.1f, 0.2f, 1}));
    EXPECT_EQ(images[1].dest, (RectF{172, 432, 196, 96})) << "4 units at scale 0.5";
    // The outer radius is 24 * 0.5 = 12 px and the 2 px inset takes the same amount off the inner
    // one, 12 - 2 = 10, which keeps the border equally wide around the corners.
    EXPECT_FLOAT_EQ(images[1].cornerRadius, 10);
}

struct EllipsisCase {
    const char* text;
    float width;  // pixels; the test renderer gives each byte half the pixel size
    const char* shown;
};

void PrintTo(const EllipsisCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" in " << c.width << " px";
}

// GraphicsTest already brings in testing::Test, so parameters come from WithParamInterface;
// TestWithParam would add a second Test base and make the class ambiguous.
class EllipsisTest : public GraphicsTest, public ::testing::WithParamInterface<EllipsisCase> {};

TEST_P(EllipsisTest, ATooLongTextEndsWithAnEllipsisCutBetweenLetters) {
    // The width is doubled because the canvas scale halves it again: a 60 px case asks for 120
    // units.
    auto& rect = MakeRect(canvas->Object(), "name", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                          {GetParam().width * 2, 40});
    auto& text = rect.Object().AddComponent<Text>();
    text.SetFontSize(40);  // 20 px: 10 px a byte
    text.SetWrap(false);
    text.SetEllipsis(true);
    text.SetText(GetParam().text);
    Step();
    ASSERT_EQ(renderer.Texts().size(), 1u);
    EXPECT_EQ(renderer.Texts()[0].text, GetParam().shown);
    EXPECT_EQ(text.GetText(), GetParam().text) << "the text itself is kept whole";
}

// The ellipsis is three bytes in UTF-8, so it takes 30 px here. At 60 px that leaves room for
// three letters; at 70 px four bytes fit, but the fourth is a space and is dropped. Cyrillic
// letters take two bytes, 20 px each, so 90 px holds three of them and the dots. At 5 px nothing
// fits, yet the first letter and the dots remain.
INSTANTIATE_TEST_SUITE_P(Texts, EllipsisTest,
                         ::testing::Values(EllipsisCase{"abcdefghij", 100, "abcdefghij"},
                                           EllipsisCase{"abcdefghij", 60, "abc\u2026"},
                                           EllipsisCase{"abc defghij", 70,
                                                        "abc\u2026"},  // no space before the dots
                                           EllipsisCase{"\u041f\u0440\u0438\u0432\u0435\u0442", 90,
                                                        "\u041f\u0440\u0438\u2026"},
                                           EllipsisCase{"abcdefghij", 5, "a\u2026"}));

TEST_F(GraphicsTest, CanvasGroupAlphaMultipliesDownTheTree) {
    auto& outer = Stretch(canvas->Object(), "outer");
    outer.Object().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    auto& inner = Stretch(outer.Object(), "inner");
    auto& innerGroup = inner.Object().AddComponent<CanvasGroup>();
    innerGroup.SetAlpha(0.5f);
    auto& img = MakeImage(inner.Object(), "img", {0, 0}, {10, 10});
    img.SetColor({1, 1, 1, 0.8f});
    auto& label = MakeRect(outer.Object(), "label", {0, 0}, {1, 1}, {0, 0}, {0, 0})
                      .Object()
                      .AddComponent<Text>();
    label.SetText("x");
    label.SetColor({0, 0, 0, 1});
    Step();
    ASSERT_EQ(renderer.Images().size(), 1u);
    EXPECT_FLOAT_EQ(renderer.Images()[0].color.a, 0.8f * 0.5f * 0.5f);
    ASSERT_EQ(renderer.Texts().size(), 1u);
    EXPECT_FLOAT_EQ(renderer.Texts()[0].color.a, 0.5f) << "only the outer group";
    // A single zero makes the whole product zero, whatever the image's own alpha and the outer
    // group are.
    innerGroup.SetAlpha(0);
    Step();
    EXPECT_TRUE(renderer.Images().empty()) << "fully transparent: not drawn";
    innerGroup.SetAlpha(7);
    EXPECT_EQ(innerGroup.Alpha(), 1.0f);
}

TEST_F(GraphicsTest, MaskClipsChildrenAndSkipsThoseOutside) {
    // A 200 x 200 window in the middle: screen rect (220, 430, 100, 100) at scale 0.5.
    auto& window =
        MakeRect(canvas->Object(), "window", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    window.Object().AddComponent<Image>().SetColor({0, 0, 1, 1});
    auto& mask = window.Object().AddComponent<Mask>();
    // Its centre is 75 px right of the window's, so it spans x 295 to 395 and crosses the window's
    // right edge at 320.
    auto& partly = MakeImage(window.Object(), "partly", {150, 0}, {200, 100});
    partly.SetColor({1, 0, 0, 1});
    // 500 units up is 250 px, which puts it around y 230, well above the window's top edge at 430.
    auto& outside = MakeImage(window.Object(), "outside", {0, 500}, {100, 100});
    outside.SetColor({0, 1, 0, 1});
    // Centred at 345 - 40 = 305 px. As a grandchild of the window it shows that the clip passes
    // down more than one level.
    auto& deep = MakeImage(partly.Object(), "deep", {-80, 0}, {20, 20});  // inside the window
    deep.SetColor({1, 1, 0, 1});
    Step();
    auto images = renderer.Images();
    ASSERT_EQ(images.size(), 3u) << "window, partly, deep; not the one outside";
    EXPECT_FALSE(images[0].clip.has_value()) << "the mask's own graphic is not clipped by it";
    const RectF clip{220, 430, 100, 100};
    EXPECT_EQ(images[1].clip, clip);
    EXPECT_EQ(images[2].clip, clip);
    // The rect keeps its full width beyond the clip; the cut is passed along separately and must
    // not squeeze the image.
    EXPECT_EQ(images[1].dest, (RectF{295, 455, 100, 50}));

    mask.SetShowMaskGraphic(false);
    Step();
    images = renderer.Images();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].color, (Color{1, 0, 0, 1}));
    // The point lies 5 px inside the window's corner and left of partly, so no child can take the
    // hit instead.
    EXPECT_EQ(ui.Raycast({225, 435}), &window.Object()) << "a hidden mask graphic still blocks";
}

TEST_F(GraphicsTest, NestedMasksIntersect) {
    auto& a = MakeRect(canvas->Object(), "a", {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, 0}, {200, 200});
    a.Object().AddComponent<Mask>();
    // Placed relative to its parent, so its centre is at 245 + 50 = 295 px.
    auto& b = MakeRect(a.Object(), "b", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 200});
    b.Object().AddComponent<Mask>();
    // At 200 px square it covers the whole overlap. The masks have no image of their own, which
    // leaves this as the one draw.
    MakeImage(b.Object(), "img", {0, 0}, {400, 400});
    Step();
    ASSERT_EQ(renderer.Images().size(), 1u);
    // a spans x 195..295 px, b 245..345 px: the overlap.
    EXPECT_EQ(renderer.Images()[0].clip, (RectF{245, 430, 50, 100}));
}

// Canvas y grows upward and pixel y downward, so -3000 units lands at 480 + 1500 = 1980 px, past
// the bottom at 960. The left image lands around x 270 - 1000 = -730.
TEST_F(GraphicsTest, OffScreenGraphicsAreNotDrawn) {
    MakeImage(canvas->Object(), "left", {-2000, 0}, {100, 100});
    MakeImage(canvas->Object(), "visible", {0, 0}, {100, 100});
    MakeImage(canvas->Object(), "below", {0, -3000}, {100, 100});
    Step();
    EXPECT_EQ(renderer.Images().size(), 1u);
    EXPECT_EQ(ui.LastStats().culled, 2u);
}

class SliderTest : public UiFixture {
  protected:
    void SetUp() override {
        canvas = &MakeCanvas("canvas");
        // A 400 x 40 track centred on screen: x 340..740 px.
        auto& track =
            MakeRect(canvas->Object(), "slider", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
        track.Object().AddComponent<Image>();
        slider = &track.Object().AddComponent<Slider>();
        // The fill has no size beyond its anchors, so moving its right anchor alone sets its share
        // of the track. The knob keeps a width of 40 around one x, so both its x anchors have to
        // move together.
        fill = &MakeRect(track.Object(), "fill", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        handle = &MakeRect(track.Object(), "knob", {0, 0}, {0, 1}, {0, 0}, {40, 0});
        slider->SetFillRect(Ref<RectTransform>(fill));
        slider->SetHandleRect(Ref<RectTransform>(handle));
        slider->AddListener([this](float v) { changes.push_back(v); });
        Step();
    }
    Canvas* canvas = nullptr;
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, ValueIsClampedAndMovesFillAndKnob) {
    slider->SetValue(0.25f);
    EXPECT_EQ(fill->AnchorMax().x, 0.25f);
    EXPECT_EQ(handle->AnchorMin().x, 0.25f);
    EXPECT_EQ(handle->AnchorMax().x, 0.25f);
    slider->SetValue(3);
    EXPECT_EQ(slider->Value(), 1.0f);
    slider->SetValue(1);  // unchanged: no notification
    // Moves the fill but skips the listener, so changes ends with two entries: 0.25 and the
    // clamped 1, not the 3 that was asked for.
    slider->SetValueWithoutNotify(0);
    EXPECT_EQ(fill->AnchorMax().x, 0.0f);
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_THROW(slider->SetRange(1, 0), ArgumentError);
}

TEST_F(SliderTest, PressAndDragSetTheValueFromThePointer) {
    // (440 - 340) / 400 = 0.25; the tolerance allows for rounding in the conversion from pixels.
    In().PointerDown({440, 960});  // a quarter along the track
    Step();
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-4);
    In().PointerMove({640, 960});
    Step();
    EXPECT_NEAR(slider->Value(), 0.75f, 1e-4);
    // (2000 - 340) / 400 = 4.15 is clamped to 1: the drag goes on after the pointer has left the
    // track.
    In().PointerMove({2000, 960});
    Step();
    EXPECT_EQ(slider->Value(), 1.0f);
    In().PointerUp({2000, 960});
    Step();
    slider->SetInteractable(false);
    // The left end of the track would map to 0, so a value still at 1 shows that the press was
    // ignored.
    Tap({340, 960});
    EXPECT_EQ(slider->Value(), 1.0f);
}

}  // namespace
