/*
 * Records text draws while forwarding them, and works out where a recorded text lands. Draws
 * gather in building_ and become shown_ at EndFrame, so a lookup in the middle of a frame still
 * sees the previous one. The free functions build on each other: measured size, aligned block,
 * visible part.
 */
#include "support/text_draw_spy.h"

#include <algorithm>
#include <cmath>

namespace testing_support {

void TextDrawSpy::BeginFrame(engine::Color clear) {
    building_.clear();
    inner_.BeginFrame(clear);
}

void TextDrawSpy::DrawText(const engine::TextDraw& d) {
    building_.push_back(d);
    inner_.DrawText(d);
}

void TextDrawSpy::EndFrame() {
    shown_ = building_;
    inner_.EndFrame();
}

// The pointer leads into shown_, so it is good only until the next EndFrame.
const engine::TextDraw* TextDrawSpy::Find(const std::string& text) const {
    for (const auto& t : shown_)
        if (t.text == text) return &t;
    return nullptr;
}

glm::vec2 LaidOutSize(engine::Renderer& renderer, const engine::TextDraw& d) {
    // The renderer wraps at the rectangle's width in whole pixels.
    const float wrap = d.wrap ? std::max(1.0f, std::round(d.dest.w)) : 0.0f;
    return renderer.MeasureText(d.font, d.text, d.size, wrap);
}

engine::RectF LaidOutRect(engine::Renderer& renderer, const engine::TextDraw& d) {
    const glm::vec2 m = LaidOutSize(renderer, d);
    engine::RectF r{d.dest.x, d.dest.y, m.x, m.y};
    // For x 10, width 100 and a block 40 wide, centring gives 40 and right alignment 70.
    if (d.halign == engine::HAlign::Center) r.x += (d.dest.w - m.x) / 2;
    if (d.halign == engine::HAlign::Right) r.x += d.dest.w - m.x;
    if (d.valign == engine::VAlign::Middle) r.y += (d.dest.h - m.y) / 2;
    if (d.valign == engine::VAlign::Bottom) r.y += d.dest.h - m.y;
    return r;
}

engine::RectF InkRect(engine::Renderer& renderer, const engine::TextDraw& d) {
    if (d.text.empty() || d.color.a <= 0.0f) return {};
    engine::RectF r = LaidOutRect(renderer, d).Intersect(d.dest);
    if (d.clip) r = r.Intersect(*d.clip);
    if (r.w <= 0 || r.h <= 0) return {};
    return r;
}

}  // namespace testing_support
