/*
 * Turns the safe area into anchors, dividing its corners by the screen's size.
 */
#include "settings/safe_zone_fitter.h"

#include "engine/errors.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace app {

void SafeZoneFitter::OnFirstFrame() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) throw engine::NullReferenceError("SafeZoneFitter needs a RectTransform");
    const engine::Screen& screen = engine::Screen::Current();
    const engine::ScreenArea area = screen.SafeArea();
    const float w = static_cast<float>(screen.Width());
    const float h = static_cast<float>(screen.Height());
    // On a 1000 by 2000 screen, an area at (0, 100) that is 1000 wide and 1800 high gives (0,
    // 0.05) and (1, 0.95).
    rect->SetAnchors({area.x / w, area.y / h},
                     {(area.x + area.width) / w, (area.y + area.height) / h});
}

}  // namespace app
