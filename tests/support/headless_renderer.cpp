/*
 * Builds an offscreen SDL renderer and turns a missing capability of the machine into a null
 * result with a reason.
 */
#include "support/headless_renderer.h"

#include "engine/errors.h"

namespace testing_support {

std::unique_ptr<engine::SdlRenderer> CreateHeadlessRenderer(int width, int height,
                                                            std::string& whyNot) {
    engine::VideoOptions video;
    video.headless = true;
    video.windowSize = {width, height};
    video.defaultFont = ADDON_SOURCE_ASSETS "/fonts/DejaVuSans.ttf";
    // Other exceptions reach the caller, and `whyNot` is left untouched on success.
    try {
        return engine::CreateSdlRenderer(video);
    } catch (const engine::NotSupportedError& e) {
        whyNot = e.what();
        return nullptr;
    }
}

}  // namespace testing_support
