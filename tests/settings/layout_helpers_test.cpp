/*
 * Tests the rectangle helpers, the safe area fitter and the texture to sprite conversion on a live
 * UI scene. Rectangles are made under a parent of fixed size, changed through a helper, and
 * compared by their world corners, which show where a rectangle really lies whatever its pivot and
 * anchors are. Table-driven tests destroy their objects and run a frame after each case, so that
 * no case builds on the one before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../app/shell_fixture.h"
#include "common/rect_transform_extensions.h"
#include "common/texture2d_converter_to_sprite.h"
#include "engine/ui/ui.h"
#include "settings/safe_zone_fitter.h"

namespace app::testing {
namespace {

using engine::RectTransform;
using Ext = RectTransformExtensions;

// Takes the corners saved before the change. The small tolerance absorbs float rounding when
// positions are recomputed.
void ExpectSameCorners(const RectTransform& a, const std::array<glm::vec3, 4>& before) {
    const auto after = a.GetWorldCorners();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3f) << "corner " << i;
    }
}

class LayoutHelpersTest : public ShellTest {
  protected:
    // The parent's 600 x 400 is what stretched anchors are measured against in the cases below.
    void SetUp() override {
        canvas = &engine::CreateUiObject(Scene(), "Canvas");
        canvas->Object().AddComponent<engine::Canvas>();
        parent = &engine::CreateUiObject(Scene(), "Parent", &canvas->Object());
        parent->SetSizeDelta({600, 400});
    }
    RectTransform& Child(const char* name) {
        return engine::CreateUiObject(Scene(), name, &parent->Object());
    }
    RectTransform* canvas = nullptr;
    RectTransform* parent = nullptr;
};

// The position counts from the rectangle's lower left corner to its pivot, less the anchored
// position: here 50 - 30 = 20 across and 100 + 40 = 140 up.
TEST_F(LayoutHelpersTest, AnchoredPositionWithPivotIsSizeTimesPivotMinusPosition) {
    auto& r = Child("R");
    r.SetSizeDelta({200, 100});
    r.SetPivot({0.25f, 1.0f});
    r.SetAnchoredPosition({30, -40});
    const glm::vec2 p = Ext::GetAnchoredPositionWithPivot(r);
    EXPECT_FLOAT_EQ(p.x, 200 * 0.25f - 30);
    EXPECT_FLOAT_EQ(p.y, 100 * 1.0f + 40);
}

// Moving the pivot alone would shift the rectangle, so the position has to move by size times the
// pivot change. In the second case the pivot goes from the centre to the lower left corner of a
// 100 x 50 rectangle, and (10, 20) becomes (-40, -5).
TEST_F(LayoutHelpersTest, SetPivotWithSamePositionKeepsTheRectangleInPlace) {
    struct Case {
        glm::vec2 pivot, newPivot, position, size;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}},  // same pivot
        {{0.5f, 0.5f}, {0, 0}, {10, 20}, {100, 50}},
        {{0, 1}, {1, 0}, {-35, 12}, {240, 80}},
        {{0.2f, 0.7f}, {0.9f, 0.1f}, {0, 0}, {60, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.newPivot.x << "," << c.newPivot.y);
        auto& r = Child("R");
        r.SetPivot(c.pivot);
        r.SetSizeDelta(c.size);
        r.SetAnchoredPosition(c.position);
        const auto before = r.GetWorldCorners();
        Ext::SetPivotWithSamePosition(r, c.newPivot);
        EXPECT_EQ(r.Pivot(), c.newPivot);
        ExpectSameCorners(r, before);
        // An unchanged pivot must leave the position exactly equal, with no rounding drift.
        if (c.pivot == c.newPivot) {
            EXPECT_EQ(r.AnchoredPosition(), c.position);
        }
        Scene().Destroy(r.Object());
        Frame();
    }
}

// The size delta is the size only for point anchors. Stretched over the 600 x 400 parent, a delta
// of (-40, -20) gives 560 x 380; the band over half the width gives 300 + 10 = 310 by 90.
TEST_F(LayoutHelpersTest, CopySizeAndPositionCoversTheSamePlace) {
    struct Case {
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, -20}, {120, 60}},  // point anchors
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}},                // stretched, inset
        {{0, 1}, {0.5f, 1}, {0, 1}, {15, -15}, {10, 90}},                  // top-left band
    };
    for (const auto& c : cases) {
        auto& from = Child("From");
        from.SetAnchors(c.anchorMin, c.anchorMax);
        from.SetPivot(c.pivot);
        from.SetSizeDelta(c.size);
        from.SetAnchoredPosition(c.position);
        auto& to = Child("To");
        // The target starts with different anchors, pivot, size and position, so a value that is
        // not copied shows up.
        to.SetAnchors({0.1f, 0.2f}, {0.3f, 0.9f});
        to.SetPivot({1, 0});
        to.SetSizeDelta({7, 9});
        to.SetAnchoredPosition({-100, 3});
        Ext::CopySizeAndPosition(to, from);
        EXPECT_EQ(to.AnchorMin(), from.AnchorMin());
        EXPECT_EQ(to.AnchorMax(), from.AnchorMax());
        EXPECT_EQ(to.Pivot(), from.Pivot());
        ExpectSameCorners(to, from.GetWorldCorners());
        // Compared with the resolved rectangle rather than the size delta, which would be negative
        // in the stretched case.
        const glm::vec2 size = Ext::GetSizeWithCurrentAnchors(to);
        EXPECT_FLOAT_EQ(size.x, from.GetRect().width);
        EXPECT_FLOAT_EQ(size.y, from.GetRect().height);
        Scene().Destroy(from.Object());
        Scene().Destroy(to.Object());
        Frame();
    }
}

// An index outside the children and a child without a rectangle are told apart by exception type.
// Index 2 first fails as out of range, then, once the plain object takes that place, as a bad
// cast.
TEST_F(LayoutHelpersTest, ChildRectanglesAndTheirFailures) {
    auto& a = Child("A");
    auto& b = Child("B");
    EXPECT_EQ(&Ext::GetChildRect(*parent, 0), &a);
    EXPECT_EQ(&Ext::GetChildRect(*parent, 1), &b);
    EXPECT_EQ(Ext::GetChildsRect(*parent), (std::vector<RectTransform*>{&a, &b}));
    EXPECT_THROW(Ext::GetChildRect(*parent, 2), engine::IndexError);
    EXPECT_THROW(Ext::GetChildRect(*parent, -1), engine::IndexError);
    EXPECT_TRUE(Ext::GetChildsRect(a).empty());

    Scene().CreateObject("Plain", &parent->Object());  // no rectangle
    EXPECT_THROW(Ext::GetChildRect(*parent, 2), engine::InvalidCastError);
    // One plain child fails the whole list instead of being skipped, while asking for a proper
    // child by index still works.
    EXPECT_THROW(Ext::GetChildsRect(*parent), engine::InvalidCastError);
    EXPECT_EQ(&Ext::GetChildRect(*parent, 1), &b);
}

// Other tests compare corners index by index, so this order matters; world y grows upwards.
TEST_F(LayoutHelpersTest, WorldCornersGoBottomLeftTopLeftTopRightBottomRight) {
    auto& r = Child("R");
    r.SetSizeDelta({100, 50});
    const auto c = Ext::GetWorldCorners(r);
    EXPECT_LT(c[0].y, c[1].y);
    EXPECT_FLOAT_EQ(c[0].x, c[1].x);
    EXPECT_LT(c[1].x, c[2].x);
    EXPECT_FLOAT_EQ(c[2].y, c[1].y);
    EXPECT_FLOAT_EQ(c[3].x, c[2].x);
    EXPECT_FLOAT_EQ(c[3].y, c[0].y);
}

// The anchors are the safe area's edges divided by the screen size. For 1080 x 2400 with an area
// from y 96 and 2214 high, the lower anchor is 96 / 2400 = 0.04 and the upper one 2310 / 2400 =
// 0.9625. Without an area the whole screen is used.
TEST_F(LayoutHelpersTest, SafeZoneFitterAnchorsToTheSafeArea) {
    struct Case {
        int w, h;
        std::optional<engine::ScreenArea> area;
        glm::vec2 min, max;
    };
    const Case cases[] = {
        {1080, 1920, std::nullopt, {0, 0}, {1, 1}},
        {1080, 2400, engine::ScreenArea{0, 96, 1080, 2214}, {0, 0.04f}, {1, 0.9625f}},
        {2400, 1080, engine::ScreenArea{120, 0, 2160, 1080}, {0.05f, 0}, {0.95f, 1}},
    };
    for (const auto& c : cases) {
        // Screen and area are set before the component is added, because it fits itself only once.
        Ui().GetScreen().SetSize(c.w, c.h);
        Ui().GetScreen().SetSafeArea(c.area);
        auto& r = Child("Safe");
        r.Object().AddComponent<SafeZoneFitter>();
        r.SetSizeDelta({0, 0});
        Frame();
        EXPECT_NEAR(r.AnchorMin().x, c.min.x, 1e-5f);
        EXPECT_NEAR(r.AnchorMin().y, c.min.y, 1e-5f);
        EXPECT_NEAR(r.AnchorMax().x, c.max.x, 1e-5f);
        EXPECT_NEAR(r.AnchorMax().y, c.max.y, 1e-5f);
        EXPECT_EQ(r.SizeDelta(), glm::vec2(0, 0)) << "offsets stay as authored";
        // Fitting again to this tiny area would pull the right anchor to below 0.01, so the check
        // after the frame would notice it.
        Ui().GetScreen().SetSafeArea(engine::ScreenArea{0, 0, 10, 10});
        Frame();
        EXPECT_NEAR(r.AnchorMax().x, c.max.x, 1e-5f) << "fitted once";
        Scene().Destroy(r.Object());
        Frame();
    }
}

TEST_F(LayoutHelpersTest, ConvertMakesASpriteOverTheWholeTexture) {
    // A 1 x 1 PNG.
    const unsigned char onePixel[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
        0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
        0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    const std::string path = (root / "one.png").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the texture opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(onePixel), sizeof(onePixel));
    auto texture = std::make_shared<engine::Texture2D>(path);
    auto sprite = Texture2DConverterToSprite::Convert(texture);
    // The sprite shares the texture instead of copying it, and its rectangle spans the full 1 x 1
    // image with the pivot in the middle.
    EXPECT_EQ(sprite->texture, texture);
    EXPECT_EQ(sprite->rect, (engine::RectF{0, 0, 1, 1}));
    EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100.0f);
    EXPECT_EQ(sprite->border, glm::vec4(0.0f));
    EXPECT_THROW(Texture2DConverterToSprite::Convert(nullptr), engine::NullReferenceError);
}

}  // namespace
}  // namespace app::testing
