#pragma once

#include <glm/glm.hpp>

#include "engine/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

// Tweens of interface controls; each control owns its tween (see tween.h for the rules).
namespace engine {

// The colour of an image or a text (not its state tint).
Tween TweenColor(Graphic& graphic, Color to, double duration, TweenOptions options = {});
// The alpha of a canvas group (clamped by the group to 0..1).
Tween TweenAlpha(CanvasGroup& group, float to, double duration, TweenOptions options = {});
// The alpha of an image's or a text's colour.
Tween TweenAlpha(Graphic& graphic, float to, double duration, TweenOptions options = {});
// An image's fill amount (clamped by the image to 0..1).
Tween TweenFill(Image& image, float to, double duration, TweenOptions options = {});
// An interface object's local position, keeping its anchored position in step.
Tween TweenLocalPosition(RectTransform& rect, glm::vec3 to, double duration,
                         TweenOptions options = {});

}  // namespace engine
