#pragma once

#include <cstdint>

namespace engine {

// What the interface layer looks for among an object's components (Component::KindBits), so
// that finding them takes one virtual call each instead of a cast per kind.
enum UiKind : std::uint32_t {
    kUiCanvas = 1u << 0,
    kUiCanvasGroup = 1u << 1,
    kUiMask = 1u << 2,
    kUiLayoutGroup = 1u << 3,
    kUiLayoutElement = 1u << 4,
    kUiSizeFitter = 1u << 5,
    kUiGraphic = 1u << 6,
};

}  // namespace engine
