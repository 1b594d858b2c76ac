#include "catalogue/screenshot.h"

#include <algorithm>

#include "engine/errors.h"
#include "engine/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace app {

void Screenshot::Describe(engine::TypeDescription<Screenshot>& d) {
    d.Field("screenshotImage", &Screenshot::_screenshotImage);
}

void Screenshot::Initialize(std::shared_ptr<engine::Sprite> screenshot) {
    if (!screenshot) throw engine::NullReferenceError("Screenshot: no image");
    // Read before the move below, which empties the pointer.
    const float width = screenshot->rect.w;
    _screenshotImage.Checked().SetSprite(std::move(screenshot));
    SetScreenshotResolution(width);
}

void Screenshot::SetScreenshotResolution(float spriteWidth) {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) throw engine::NullReferenceError("Screenshot needs a RectTransform on its object");
    // A width of 300 becomes about 540.8; 600 would become about 1081.6 and is capped at 977.01.
    rect->SetSizeDelta({std::min(spriteWidth * SCALE_FACTOR, SCREENSHOT_WIDTH), SCREENSHOT_HEIGHT});
}

}  // namespace app
