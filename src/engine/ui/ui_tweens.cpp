/*
 * Builds tweens that animate a single property of an interface control. Each function passes the
 * control as owner, along with a getter, a setter and the target, to TweenValue or TweenFloat, so
 * every step goes through the control's own setter. There is no start parameter; callers give only
 * the end value.
 */
#include "engine/ui/ui_tweens.h"

namespace engine {

// The raw pointers below are safe: the control is the tween's owner, and a tween whose owner
// is gone never calls its accessors again.

Tween TweenColor(Graphic& graphic, Color to, double duration, TweenOptions options) {
    Graphic* g = &graphic;
    return TweenValue<Color>(
        graphic, [g] { return g->GetColor(); }, [g](const Color& c) { g->SetColor(c); }, to,
        duration, std::move(options));
}

Tween TweenAlpha(CanvasGroup& group, float to, double duration, TweenOptions options) {
    CanvasGroup* g = &group;
    return TweenFloat(
        group, [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, to, duration,
        std::move(options));
}

// This alpha belongs to the colour that TweenColor sets whole, so both running on one graphic
// would write it.
Tween TweenAlpha(Graphic& graphic, float to, double duration, TweenOptions options) {
    Graphic* g = &graphic;
    return TweenFloat(
        graphic, [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, to, duration,
        std::move(options));
}

Tween TweenFill(Image& image, float to, double duration, TweenOptions options) {
    Image* i = &image;
    return TweenFloat(
        image, [i] { return i->FillAmount(); }, [i](float f) { i->SetFillAmount(f); }, to, duration,
        std::move(options));
}

Tween TweenLocalPosition(RectTransform& rect, glm::vec3 to, double duration, TweenOptions options) {
    RectTransform* r = &rect;
    return TweenValue<glm::vec3>(
        rect, [r] { return r->LocalPosition(); },
        [r](const glm::vec3& p) { r->SetLocalPosition(p); }, to, duration, std::move(options));
}

}  // namespace engine
