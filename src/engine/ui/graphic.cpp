/*
 * Draws images and texts and reports their natural size for layout. Draw receives a rectangle in
 * screen pixels, while sizes such as corner radius and font size are stored in interface units, so
 * each Draw scales them by pixelsPerUnit first. PreferredSize answers in interface units; for a
 * text it measures in pixels and divides the scale out again. Text::Draw asks DisplayedText for
 * the string, which may be a shortened one.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

Color Graphic::DrawColor(float alpha) const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * alpha};
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

void Image::SetFillAmount(float amount) {
    SetDrawValue(fillAmount_, std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f));
}

glm::vec2 Image::PreferredSize() const {
    // The check on pixelsPerUnit also guards the division below. A sprite 200 pixels wide at 50
    // pixels per unit comes out 400 units wide.
    if (!sprite_ || sprite_->pixelsPerUnit <= 0) return {0, 0};
    // 100 reference pixels per unit, as sprites are authored.
    return glm::vec2(sprite_->rect.w, sprite_->rect.h) * (100.0f / sprite_->pixelsPerUnit);
}

void Image::Draw(Renderer& renderer, const GraphicDrawArgs& args) const {
    if (fillAmount_ <= 0.0f) return;
    ImageDraw d;
    d.sprite = sprite_.get();
    d.dest = args.dest;
    d.color = DrawColor(args.alpha);
    d.fillAmount = fillAmount_;
    d.preserveAspect = preserveAspect_;
    d.sliced = sliced_ && sprite_ != nullptr;
    d.cornerRadius = sprite_ ? 0.0f : cornerRadius_ * args.pixelsPerUnit;
    d.clip = args.clip;
    const float outline = sprite_ ? 0.0f : outlineWidth_ * args.pixelsPerUnit;
    // A partly filled image is drawn without its border, as is one whose outline has no width or
    // no alpha.
    if (outline <= 0.0f || outlineColor_.a <= 0.0f || fillAmount_ < 1.0f) {
        renderer.DrawImage(d);
        return;
    }
    // The border is the whole shape in its colour; the fill sits inset on top.
    ImageDraw border = d;
    // Takes the same tint and group alpha as DrawColor, so the border changes and fades together
    // with the fill.
    border.color = {outlineColor_.r * tint_.r, outlineColor_.g * tint_.g, outlineColor_.b * tint_.b,
                    outlineColor_.a * tint_.a * args.alpha};
    renderer.DrawImage(border);
    // With an outline of 4, a width of 100 becomes 92, starting 4 further right; a rectangle
    // thinner than both borders ends at 0, not below.
    d.dest = {d.dest.x + outline, d.dest.y + outline, std::max(0.0f, d.dest.w - 2 * outline),
              std::max(0.0f, d.dest.h - 2 * outline)};
    // Reduced by the border's width so the inner corner follows the outer one: radius 10 with
    // outline 4 leaves 6.
    d.cornerRadius = std::max(0.0f, d.cornerRadius - outline);
    renderer.DrawImage(d);
}

int Text::PixelFontSize(float pixelsPerUnit) const {
    // Rounds to a whole pixel size and never below 1, however small the scale: 32 units at 1.2 is
    // 38.4, so 38.
    return std::max(1, static_cast<int>(std::lround(fontSize_ * pixelsPerUnit)));
}

glm::vec2 Text::PreferredSize() const {
    UiSystem* ui = UiSystem::TryCurrent();
    Renderer* r = ui ? ui->GetRenderer() : nullptr;
    if (!r || text_.empty()) return {0, 0};
    // Measured as drawn: glyph widths and line heights round per pixel size, so the text at
    // the screen's whole-pixel size, wrapped at the rectangle's width in pixels, is not the
    // authored measure scaled, and a paragraph sized from the latter can lose its last line.
    const Canvas* canvas = Canvas::RootCanvasOf(Object());
    const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    const int px = PixelFontSize(scale);
    // Measured without wrapping: the preferred width is that of the unwrapped text even when the
    // height comes from the wrapped one.
    const glm::vec2 line = r->MeasureText(font_.get(), text_, px, 0);
    float wrapWidth = 0;
    if (wrap_) {
        if (const RectTransform* rt = GetRectTransform()) wrapWidth = rt->RectSize().x * scale;
    }
    const float height =
        wrapWidth > 0 ? r->MeasureText(font_.get(), text_, px, wrapWidth).y : line.y;
    // Back from pixels to interface units, undoing the scale applied to the font size and wrap
    // width.
    return glm::vec2(line.x, height) / scale;
}

std::string Text::DisplayedText(Renderer& renderer, int px, glm::vec2 size) const {
    if (!ellipsis_ || text_.empty()) return text_;
    if (shortened_.text == text_ && shortened_.px == px && shortened_.size == size) {
        return shortened_.shown;
    }
    const float wrapWidth = wrap_ ? size.x : 0.0f;
    auto fits = [&](const std::string& s) {
        const glm::vec2 m = renderer.MeasureText(font_.get(), s, px, wrapWidth);
        // Half a pixel of slack keeps small rounding differences from shortening a text that fits.
        return m.x <= size.x + 0.5f && m.y <= size.y + 0.5f;
    };
    std::string shown = text_;
    if (!fits(text_)) {
        // Cut only between letters: the starts of UTF-8 sequences.
        std::vector<std::size_t> cuts;
        for (std::size_t i = 1; i < text_.size(); ++i) {
            // Bytes of the form 10xxxxxx continue a letter, so no cut lands there: in the pair C3
            // A9, A9 is skipped.
            if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) cuts.push_back(i);
        }
        auto candidate = [&](std::size_t n) {
            std::string s = text_.substr(0, n);
            while (!s.empty() && s.back() == ' ') s.pop_back();
            return s + "\u2026";
        };
        std::size_t lo = 0, hi = cuts.size();  // the answer is in [0, hi)
        // Halves the range on the assumption that a longer start never fits where a shorter one
        // failed. For "abcd" the cuts are 1, 2, 3: if "ab…" fits, lo becomes 1; if "abc…" does
        // not, hi becomes 2 and "ab…" is the answer.
        while (lo + 1 < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (fits(candidate(cuts[mid]))) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        // The first cut is used even if nothing fits, so at least one letter stays; a text of a
        // single letter has no cuts and becomes the bare ellipsis.
        shown = cuts.empty() ? std::string("\u2026") : candidate(cuts[lo]);
    }
    shortened_ = {text_, px, size, shown};
    return shown;
}

void Text::Draw(Renderer& renderer, const GraphicDrawArgs& args) const {
    if (text_.empty()) return;
    TextDraw d;
    d.font = font_.get();
    d.size = PixelFontSize(args.pixelsPerUnit);
    // Shortened for the same pixel size and rectangle it is drawn with.
    d.text = DisplayedText(renderer, d.size, glm::vec2(args.dest.w, args.dest.h));
    d.color = DrawColor(args.alpha);
    d.dest = args.dest;
    d.halign = halign_;
    d.valign = valign_;
    d.wrap = wrap_;
    d.clip = args.clip;
    renderer.DrawText(d);
}

}  // namespace engine
