#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"

namespace engine::testing {

// Keeps what the interface asked to draw, in order.
class RecordingRenderer : public Renderer {
  public:
    // One list for both kinds keeps their drawing order; the flag tells which of the two other
    // members is filled.
    struct Draw {
        bool text;
        ImageDraw image;
        TextDraw textDraw;
    };
    glm::ivec2 size{1080, 1920};
    std::vector<Draw> draws;
    int frames = 0;

    glm::ivec2 OutputSize() const override { return size; }
    void BeginFrame(Color) override {
        draws.clear();
        ++frames;
    }
    void DrawImage(const ImageDraw& d) override { draws.push_back({false, d, {}}); }
    void DrawText(const TextDraw& d) override { draws.push_back({true, {}, d}); }
    glm::vec2 MeasureText(const Font*, const std::string& text, int size, float) override {
        // A simple fixed metric: half the font size per byte, on one line, with the width limit
        // ignored. "row 1" at size 20 measures 50 x 20. A Cyrillic letter counts twice, as it
        // takes two bytes in UTF-8.
        return {static_cast<float>(text.size() * size) * 0.5f, static_cast<float>(size)};
    }
    void EndFrame() override {}
    bool SaveScreenshot(const std::string&) override { return false; }
    std::uint64_t TextureCreations() const override { return 0; }
    std::uint64_t TextRasterizations() const override { return 0; }

    std::vector<ImageDraw> Images() const {
        std::vector<ImageDraw> out;
        for (const auto& d : draws)
            if (!d.text) out.push_back(d.image);
        return out;
    }
    std::vector<TextDraw> Texts() const {
        std::vector<TextDraw> out;
        for (const auto& d : draws)
            if (d.text) out.push_back(d.textDraw);
        return out;
    }
};

// The engine fixture with a recording renderer.
class UiFixture : public EngineTest {
  protected:
    UiFixture() {
        ui.SetRenderer(&renderer);
        ui.GetScreen().SetSize(renderer.size.x, renderer.size.y);
    }
    // Shuts the engine down while renderer, a member of this class, still exists.
    void TearDown() override { eng.Shutdown(); }

    void SetScreen(int w, int h) {
        renderer.size = {w, h};
        ui.GetScreen().SetSize(w, h);
    }

    Canvas& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        auto& o = scene.CreateObject(name);
        o.AddComponent<RectTransform>();
        auto& c = o.AddComponent<Canvas>();
        c.SetSortingOrder(sortingOrder);
        return c;
    }
    // A child rectangle: anchors, pivot, anchored position, size delta.
    RectTransform& MakeRect(SceneObject& parent, const std::string& name, glm::vec2 anchorMin,
                            glm::vec2 anchorMax, glm::vec2 position, glm::vec2 sizeDelta,
                            glm::vec2 pivot = {0.5f, 0.5f}) {
        auto& rt = CreateUiObject(scene, name, &parent);
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetPivot(pivot);
        rt.SetSizeDelta(sizeDelta);
        rt.SetAnchoredPosition(position);
        return rt;
    }
    RectTransform& Stretch(SceneObject& parent, const std::string& name) {
        // Anchors in opposite corners with no size delta make the rectangle as large as its
        // parent.
        return MakeRect(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    }
    Image& MakeImage(SceneObject& parent, const std::string& name, glm::vec2 position,
                     glm::vec2 size) {
        auto& rt = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        return rt.Object().AddComponent<Image>();
    }

    // One turn of the app's loop: how long it would wait, then a frame after that long (a
    // frame's time at least). False when it would wait for an event alone.
    bool LoopTurn() {
        const double wait = eng.SecondsUntilNextFrame();
        if (wait == Engine::kNever) return false;
        Step(std::max(wait, kFrame));
        return true;
    }
    // Turns until the loop would sleep; the number of frames run.
    int Settle(int limit = 120) {
        int frames = 0;
        while (frames < limit && LoopTurn()) ++frames;
        return frames;
    }

    RecordingRenderer renderer;
    Scene& scene = eng.GetScene();
};

}  // namespace engine::testing
