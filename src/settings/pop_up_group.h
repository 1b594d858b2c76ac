#pragma once

#include <string>

#include "engine/errors.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"

namespace app {

// The group a pop-up fades; the pop-up components need one on the pop-up's root.
inline engine::CanvasGroup& PopUpGroup(const engine::Ref<engine::CanvasGroup>& group,
                                       const char* who) {
    if (!group) {
        throw engine::NullReferenceError(std::string(who) +
                                         " needs a CanvasGroup on the pop-up's root");
    }
    return *group;
}

}  // namespace app
