/*
 * Each frame measures the text in screen pixels, converts the height back to canvas units and
 * hands it to the LayoutElement when it has changed.
 */
#include "ui/text_height_as_drawn.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui.h"

namespace app {

void TextHeightAsDrawn::OnFrame() {
    auto* ui = engine::UiSystem::TryCurrent();
    engine::Renderer* renderer = ui ? ui->GetRenderer() : nullptr;
    auto* text = GetComponent<engine::Text>();
    auto* element = GetComponent<engine::LayoutElement>();
    auto* rect = GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = engine::Canvas::RootCanvasOf(Object());
    if (!renderer || !text || !element || !rect || !canvas) return;
    const float scale = canvas->ScaleFactor();
    if (scale <= 0) return;
    float height = 0;
    if (!text->GetText().empty()) {
        // A font size of 14 at scale 1.5 is measured at 21 px; the floor of 1 prevents a request
        // for size 0 at tiny scales.
        const int px = std::max(1, static_cast<int>(std::lround(text->FontSize() * scale)));
        const float wrap = text->Wrap() ? rect->RectSize().x * scale : 0.0f;
        height = renderer->MeasureText(text->GetFont().get(), text->GetText(), px, wrap).y / scale;
    }
    // Rounded up to whole units so the drawn text never lacks a pixel.
    height = std::ceil(height);
    // The stored height starts at -1, so the first result is written even when it is 0 for empty
    // text.
    if (height != _height) {
        _height = height;
        element->SetPreferredHeight(height);
    }
}

}  // namespace app
