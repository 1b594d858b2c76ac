/*
 * Checks that text is laid out at the size it is really drawn at when the canvas scale is not 1.
 * The fixture puts a recording renderer between the UI and a headless SDL renderer, so layout and
 * drawing both use real font measurements. Each test builds some texts, runs two frames and
 * measures the recorded draws again, comparing the result with the rectangles the layout gave
 * them. The tests repeat for several screen sizes and are skipped where no offscreen renderer can
 * be made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/sdl/sdl_renderer.h"
#include "ui_test_support.h"

using namespace engine;
using engine::testing::UiFixture;

namespace {

const std::string kFont = std::string(ADDON_SOURCE_ASSETS) + "/fonts/DejaVuSans.ttf";

const char* const kParagraph =
    "Open the downloaded file with the game, wait until it has copied the add-on, then start "
    "a new world and switch the add-on on in the world settings before you enter it.";

// Draws through the real renderer and keeps the texts it was asked to draw.
class TextSpy : public Renderer {
  public:
    // Keeps a reference, so the inner renderer must outlive the spy.
    explicit TextSpy(Renderer& inner) : inner_(inner) {}
    glm::ivec2 OutputSize() const override { return inner_.OutputSize(); }
    void BeginFrame(Color clear) override {
        // Emptied at the start of each frame, so the list holds the last frame's draws and not a
        // running total.
        texts.clear();
        inner_.BeginFrame(clear);
    }
    void DrawImage(const ImageDraw& d) override { inner_.DrawImage(d); }
    void DrawText(const TextDraw& d) override {
        texts.push_back(d);
        inner_.DrawText(d);
    }
    glm::vec2 MeasureText(const Font* font, const std::string& text, int size,
                          float maxWidth) override {
        return inner_.MeasureText(font, text, size, maxWidth);
    }
    void EndFrame() override { inner_.EndFrame(); }
    bool SaveScreenshot(const std::string& path) override { return inner_.SaveScreenshot(path); }
    std::uint64_t TextureCreations() const override { return inner_.TextureCreations(); }
    std::uint64_t TextRasterizations() const override { return inner_.TextRasterizations(); }

    // Returns the first exact match, or null. The pointer leads into texts and is good only until
    // the next frame clears or refills it.
    const TextDraw* Find(const std::string& text) const {
        for (const auto& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
    std::vector<TextDraw> texts;

  private:
    Renderer& inner_;
};

struct Phone {
    int w, h;
};

void PrintTo(const Phone& c, std::ostream* os) {
    *os << c.w << 'x' << c.h;
}

// Texts laid out on canvases whose scale is not 1 take the size they have as drawn.
class TextAsDrawnTest : public UiFixture, public ::testing::WithParamInterface<Phone> {
  protected:
    void SetUp() override {
        const Phone phone = GetParam();
        VideoOptions video;
        video.headless = true;
        video.windowSize = {phone.w, phone.h};
        video.defaultFont = kFont;
        try {
            sdl = CreateSdlRenderer(video);
        } catch (const NotSupportedError& e) {
            // Skipping leaves SetUp at once with spy and canvas still null. GoogleTest then passes
            // over the test body but still calls TearDown.
            GTEST_SKIP() << "no offscreen renderer: " << e.what();
        }
        spy = std::make_unique<TextSpy>(*sdl);
        ui.SetRenderer(spy.get());
        SetScreen(phone.w, phone.h);
        canvas = &MakeCanvas("canvas");
    }
    void TearDown() override {
        UiFixture::TearDown();
        // The UI belongs to the base class and outlives this class's members, so it must let go of
        // the spy before the spy is destroyed.
        ui.SetRenderer(nullptr);
    }

    Text& AddText(RectTransform& rt, const std::string& s, int fontSize, bool wrap) {
        auto& t = rt.Object().AddComponent<Text>();
        t.SetFont(font);
        t.SetText(s);
        t.SetFontSize(fontSize);
        t.SetWrap(wrap);
        return t;
    }
    // The drawn text's size in pixels, as the renderer lays it out for that draw.
    glm::vec2 DrawnSize(const TextDraw& d) {
        // A width of 0 means no limit, which lays the text out without wrapping.
        return sdl->MeasureText(d.font, d.text, d.size, d.wrap ? d.dest.w : 0);
    }

    std::shared_ptr<Font> font = std::make_shared<Font>(kFont);
    std::unique_ptr<SdlRenderer> sdl;
    // Declared after sdl so that it is destroyed first, while the renderer it refers to still
    // exists.
    std::unique_ptr<TextSpy> spy;
    Canvas* canvas = nullptr;
};

TEST_P(TextAsDrawnTest, WrappedParagraphInAColumnIsAsTallAsDrawn) {
    auto& column =
        MakeRect(canvas->Object(), "column", {0, 1}, {1, 1}, {0, 0}, {-100, 2000}, {0.5f, 1});
    auto& group = column.Object().AddComponent<VerticalLayoutGroup>();
    group.SetChildControlHeight(true);
    group.SetChildControlWidth(true);
    group.SetChildForceExpandWidth(true);
    group.SetSpacing(10);
    // Odd sizes make rounding matter. At scale 0.5, size 27 becomes 13.5 and is drawn at 14, so a
    // height measured at 27 and then halved would not match the drawn lines.
    const std::vector<int> sizes{27, 33, 41};
    std::vector<RectTransform*> paragraphs;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // The height of 10 is far too small on purpose: the paragraph can only fit if the layout
        // group sets its height.
        auto& rt = MakeRect(column.Object(), "p" + std::to_string(i), {0, 1}, {0, 1}, {0, 0},
                            {0, 10}, {0, 1});
        AddText(rt, kParagraph, sizes[i], true);
        paragraphs.push_back(&rt);
    }
    Step();
    Step();

    const float scale = canvas->ScaleFactor();
    // At scale 1 the laid out and drawn sizes would agree anyway and the test would show nothing.
    ASSERT_NE(scale, 1.0f);
    ASSERT_EQ(spy->texts.size(), sizes.size());
    float bottom = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const TextDraw& d = spy->texts[i];
        SCOPED_TRACE("font size " + std::to_string(sizes[i]));
        EXPECT_EQ(d.size, static_cast<int>(std::lround(sizes[i] * scale)));
        const glm::vec2 drawn = DrawnSize(d);
        // Measured without a limit the text is one line high, so this demands more than two lines.
        ASSERT_GT(drawn.y, sdl->MeasureText(d.font, d.text, d.size, 0).y * 2) << "wraps";
        EXPECT_NEAR(d.dest.h, drawn.y, 0.01f) << "the rectangle holds every drawn line";
        EXPECT_NEAR(paragraphs[i]->RectSize().y * scale, drawn.y, 0.01f);
        if (i > 0) {
            EXPECT_GE(d.dest.y, bottom - 0.01f) << "below the one before";
        }
        // Screen y grows downwards, so the next paragraph's top must not be less than this.
        bottom = d.dest.y + d.dest.h;
    }
}

TEST_P(TextAsDrawnTest, FittedLabelStaysOnOneLineAsDrawn) {
    const std::vector<std::string> labels{"Install", "Установить", "Settings and privacy"};
    std::vector<RectTransform*> rects;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto& rt = MakeRect(canvas->Object(), "label" + std::to_string(i), {0, 1}, {0, 1},
                            {0, -200.0f * static_cast<float>(i + 1)}, {10, 10}, {0, 1});
        // Wrapping stays on although one line is expected. If the fitted width came out slightly
        // narrower than the drawn text, the last word of "Settings and privacy" would drop to a
        // second line.
        AddText(rt, labels[i], 37, true);
        auto& fitter = rt.Object().AddComponent<ContentSizeFitter>();
        fitter.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
        fitter.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        rects.push_back(&rt);
    }
    Step();
    Step();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const TextDraw* d = spy->Find(labels[i]);
        ASSERT_NE(d, nullptr) << labels[i];
        const glm::vec2 oneLine = sdl->MeasureText(d->font, d->text, d->size, 0);
        const glm::vec2 drawn = DrawnSize(*d);
        // Both heights come from the same measuring call, so they can be compared exactly, and an
        // extra line shows at once.
        EXPECT_EQ(drawn.y, oneLine.y) << labels[i] << " wraps as drawn";
        EXPECT_NEAR(d->dest.w, oneLine.x, 0.01f) << labels[i];
        EXPECT_NEAR(d->dest.h, oneLine.y, 0.01f) << labels[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, TextAsDrawnTest,
                         ::testing::Values(Phone{540, 960}, Phone{720, 1280}, Phone{1080, 2400},
                                           Phone{1440, 3200}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

}  // namespace
