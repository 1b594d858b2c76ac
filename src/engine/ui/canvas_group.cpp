/*
 * Limits a group's alpha and answers whether an object may take input, walking up its parents
 * until one group refuses.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasGroup::SetAlpha(float a) {
    SetDrawValue(alpha_, std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f));
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            // A disabled group is passed over.
            if (g->Enabled() && !g->Interactable()) return false;
        }
    }
    return true;
}

}  // namespace engine
