#pragma once

#include <memory>

#include "engine/describe.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace engine {
class Image;
}  // namespace engine

namespace app {

// One screenshot view, sized from its image's width.
class Screenshot : public engine::Component {
  public:
    // An upper limit, not a fixed width: sprites about 542 wide or more reach it.
    static constexpr float SCREENSHOT_WIDTH = 977.01f;
    static constexpr float SCREENSHOT_HEIGHT = 542.0f;
    static constexpr float SCALE_FACTOR = 1.8026015f;

    // Throws on a null sprite before anything changes.
    void Initialize(std::shared_ptr<engine::Sprite> screenshot);
    void SetScreenshotResolution(float spriteWidth);

    static void Describe(engine::TypeDescription<Screenshot>& d);

  private:
    engine::Ref<engine::Image> _screenshotImage;
};

}  // namespace app
