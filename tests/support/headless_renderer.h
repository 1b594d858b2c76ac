#pragma once

#include <memory>
#include <string>

#include "engine/sdl/sdl_renderer.h"

namespace testing_support {

// A renderer without a window, its frame `width` x `height`, drawing text with the shipped
// default font; null, with the reason in `whyNot`, where this machine has no offscreen
// renderer.
std::unique_ptr<engine::SdlRenderer> CreateHeadlessRenderer(int width, int height,
                                                            std::string& whyNot);

}  // namespace testing_support
