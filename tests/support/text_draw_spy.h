#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render.h"

namespace testing_support {

// Draws through another renderer and keeps the texts of the last frame it was handed (a
// frame the interface left unchanged is not handed over, so they stay what is on screen).
class TextDrawSpy final : public engine::Renderer {
  public:
    explicit TextDrawSpy(engine::Renderer& inner) : inner_(inner) {}

    glm::ivec2 OutputSize() const override { return inner_.OutputSize(); }
    void BeginFrame(engine::Color clear) override;
    void DrawImage(const engine::ImageDraw& d) override { inner_.DrawImage(d); }
    void DrawText(const engine::TextDraw& d) override;
    glm::vec2 MeasureText(const engine::Font* font, const std::string& text, int size,
                          float maxWidth) override {
        return inner_.MeasureText(font, text, size, maxWidth);
    }
    void EndFrame() override;
    void SetNextFrameCovered(bool covered) override { inner_.SetNextFrameCovered(covered); }
    bool SaveScreenshot(const std::string& path) override { return inner_.SaveScreenshot(path); }
    std::uint64_t TextureCreations() const override { return inner_.TextureCreations(); }
    std::uint64_t TextRasterizations() const override { return inner_.TextRasterizations(); }

    // The texts of the last finished frame, in drawing order.
    const std::vector<engine::TextDraw>& Texts() const { return shown_; }
    // The first of them that reads `text`; nullptr when none does.
    const engine::TextDraw* Find(const std::string& text) const;

  private:
    engine::Renderer& inner_;
    std::vector<engine::TextDraw> building_, shown_;
};

// The size of a drawn text's block of lines in pixels, wrapped as the renderer wraps it.
glm::vec2 LaidOutSize(engine::Renderer& renderer, const engine::TextDraw& d);
// Where the block lies: placed inside its rectangle by its alignment, not cut.
engine::RectF LaidOutRect(engine::Renderer& renderer, const engine::TextDraw& d);
// What of it shows: the block cut to its rectangle and its clip (empty when nothing does).
engine::RectF InkRect(engine::Renderer& renderer, const engine::TextDraw& d);

}  // namespace testing_support
