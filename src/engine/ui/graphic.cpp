#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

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
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

glm::vec2 Image::PreferredSize() const {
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
    renderer.DrawImage(d);
}

int Text::PixelFontSize(float pixelsPerUnit) const {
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
    const glm::vec2 line = r->MeasureText(font_.get(), text_, px, 0);
    float wrapWidth = 0;
    if (wrap_) {
        if (const RectTransform* rt = GetRectTransform()) wrapWidth = rt->RectSize().x * scale;
    }
    const float height =
        wrapWidth > 0 ? r->MeasureText(font_.get(), text_, px, wrapWidth).y : line.y;
    return glm::vec2(line.x, height) / scale;
}

void Text::Draw(Renderer& renderer, const GraphicDrawArgs& args) const {
    if (text_.empty()) return;
    TextDraw d;
    d.font = font_.get();
    d.text = text_;
    d.size = PixelFontSize(args.pixelsPerUnit);
    d.color = DrawColor(args.alpha);
    d.dest = args.dest;
    d.halign = halign_;
    d.valign = valign_;
    d.wrap = wrap_;
    d.clip = args.clip;
    renderer.DrawText(d);
}

}  // namespace engine
