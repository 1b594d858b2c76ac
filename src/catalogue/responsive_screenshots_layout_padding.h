/*
 * Declares a component that sits on the visible area's own object and sets the padding of a
 * separately referenced layout group.
 */
#pragma once

#include "engine/scene.h"
#include "engine/type_registry.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace app {

// Side padding of a horizontal screenshot strip from the width of its visible area.
class ResponsiveScreenshotsLayoutPadding : public engine::Component {
  public:
    void OnCreate() override;
    void OnFirstFrame() override;
    void SetPadding(int padding);

    static void Describe(engine::TypeDescription<ResponsiveScreenshotsLayoutPadding>& d) {
        d.Field("screenshotWidth", &ResponsiveScreenshotsLayoutPadding::_screenshotWidth)
            .Field("screenshotsLayoutGroup",
                   &ResponsiveScreenshotsLayoutPadding::_screenshotsLayoutGroup);
    }

  private:
    // Authored data can replace this default; it equals Screenshot::SCREENSHOT_WIDTH, so consider
    // both when changing either.
    float _screenshotWidth = 977.01f;
    engine::Ref<engine::HorizontalLayoutGroup> _screenshotsLayoutGroup;
    // Not in Describe: OnCreate takes it from the component's own object.
    engine::Ref<engine::RectTransform> _screenshotsViewZone;
};

}  // namespace app
