#include "catalogue/responsive_screenshots_layout_padding.h"

#include "engine/type_registry.h"
#include "engine/ui/rect_transform.h"

namespace app {

void ResponsiveScreenshotsLayoutPadding::Describe(
    engine::TypeDescription<ResponsiveScreenshotsLayoutPadding>& d) {
    d.Field("screenshotWidth", &ResponsiveScreenshotsLayoutPadding::_screenshotWidth)
        .Field("screenshotsLayoutGroup",
               &ResponsiveScreenshotsLayoutPadding::_screenshotsLayoutGroup);
}

void ResponsiveScreenshotsLayoutPadding::OnCreate() {
    _screenshotsViewZone =
        engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
}

void ResponsiveScreenshotsLayoutPadding::OnFirstFrame() {
    const float width = _screenshotsViewZone.Checked().RectSize().x;
    // A lone screenshot, wide or narrow, sits in the middle of the strip.
    engine::SceneObject& strip = _screenshotsLayoutGroup.Checked().Object();
    if (strip.ChildCount() == 1) {
        if (auto* only = strip.Child(0)->GetComponent<engine::RectTransform>()) {
            // A view 1200 wide with a child 800 wide gets (1200 - 800) * 0.5 = 200 on each side.
            SetPadding(static_cast<int>((width - only->SizeDelta().x) * 0.5f));
            return;
        }
    }
    // Also reached for an empty strip or a lone child without a RectTransform. With the default
    // width, 1200 gives (1200 - 977.01) * 0.25 = 55.7, cut to 55; a view narrower than the
    // screenshot gives a negative value.
    SetPadding(static_cast<int>((width - _screenshotWidth) * 0.25f));
}

void ResponsiveScreenshotsLayoutPadding::SetPadding(int padding) {
    engine::Padding p;
    p.left = padding;
    p.right = padding;
    _screenshotsLayoutGroup.Checked().SetPadding(p);
}

}  // namespace app
