#include "catalogue/responsive_screenshots_layout_padding.h"

namespace app {

void ResponsiveScreenshotsLayoutPadding::OnCreate() {
    _screenshotsViewZone =
        engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
}

void ResponsiveScreenshotsLayoutPadding::OnFirstFrame() {
    const float width = _screenshotsViewZone.Checked().RectSize().x;
    SetPadding(static_cast<int>((width - _screenshotWidth) * 0.25f));
}

void ResponsiveScreenshotsLayoutPadding::SetPadding(int padding) {
    engine::Padding p;
    p.left = padding;
    p.right = padding;
    _screenshotsLayoutGroup.Checked().SetPadding(p);
}

}  // namespace app
