#pragma once

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/ui/layout.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace app {

// Side padding of a horizontal screenshot strip from the width of its visible area.
class ResponsiveScreenshotsLayoutPadding : public engine::Component {
  public:
    void OnCreate() override;
    void OnFirstFrame() override;
    void SetPadding(int padding);

    static void Describe(engine::TypeDescription<ResponsiveScreenshotsLayoutPadding>& d);

  private:
    // Authored data can replace this default; it equals Screenshot::SCREENSHOT_WIDTH, so consider
    // both when changing either.
    float _screenshotWidth = 977.01f;
    engine::Ref<engine::HorizontalLayoutGroup> _screenshotsLayoutGroup;
    // Not in Describe: OnCreate takes it from the component's own object.
    engine::Ref<engine::RectTransform> _screenshotsViewZone;
};

}  // namespace app
