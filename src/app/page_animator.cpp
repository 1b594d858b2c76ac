#include "app/page_animator.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/errors.h"
#include "engine/type_registry.h"
#include "engine/ui/rect_transform.h"

namespace app {

namespace {

// Seconds, refused below 0 like the ads' cool-down.
engine::FieldApply CompileAnimationDuration(const nlohmann::json& value,
                                            engine::ParseContext& context) {
    const auto seconds = static_cast<float>(
        context.ParseNumber(value, static_cast<double>(std::numeric_limits<float>::max())));
    if (seconds < 0.0f) context.Fail("expected seconds not below 0, got " + value.dump());
    return [seconds](void* target, const engine::ApplyContext&) {
        static_cast<PageAnimator*>(target)->SetAnimationDuration(seconds);
    };
}

}  // namespace

void PositionAnimationParameter::Describe(engine::TypeDescription<PositionAnimationParameter>& d) {
    d.Field("AnimationStartPosition", &PositionAnimationParameter::AnimationStartPosition)
        .Field("AnimationEndPosition", &PositionAnimationParameter::AnimationEndPosition);
}

void PositionAnimationParameters::Describe(
    engine::TypeDescription<PositionAnimationParameters>& d) {
    d.Field("OpenAnimationParameter", &PositionAnimationParameters::OpenAnimationParameter)
        .Field("CloseAnimationParameter", &PositionAnimationParameters::CloseAnimationParameter)
        .Field("ReturnOpenAnimationParameter",
               &PositionAnimationParameters::ReturnOpenAnimationParameter)
        .Field("ReturnCloseAnimationParameter",
               &PositionAnimationParameters::ReturnCloseAnimationParameter);
}

void PageAnimator::Describe(engine::TypeDescription<PageAnimator>& d) {
    d.Custom("AnimationDuration", CompileAnimationDuration)
        .Field("positionAnimationParameters", &PageAnimator::_positionAnimationParameters);
}

void PageAnimator::OnCreate() {
    _canvasRect = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
}

const PositionAnimationParameters& PageAnimator::Parameters() const {
    if (!_positionAnimationParameters) {
        throw engine::NullReferenceError("PageAnimator has no position animation parameters");
    }
    return *_positionAnimationParameters;
}

glm::vec2 PageAnimator::GetCanvasSize() const {
    // Read anew at every slide so a change of screen size is followed.
    return _canvasRect->SizeDelta();
}

engine::Tween PageAnimator::StartAnimation(engine::RectTransform& rect,
                                           const PositionAnimationParameter& p) {
    const glm::vec2 size = GetCanvasSize();
    // On a canvas of 1080 by 1920, an end position of (-1, 0) becomes (-1080, 0).
    const glm::vec3 to(p.AnimationEndPosition.x * size.x, p.AnimationEndPosition.y * size.y, 0);
    engine::Ref<engine::RectTransform> target(rect);
    return engine::TweenValue<glm::vec3>(
        engine::TweenTarget(rect), [target] { return target->LocalPosition(); },
        [target](const glm::vec3& v) {
            // The rectangle can be destroyed while its tween is still running.
            if (target) target->SetLocalPosition(v);
        },
        to, _animationDuration);
}

void PageAnimator::PlaceAtStart(engine::RectTransform& rect, const PositionAnimationParameter& p) {
    const glm::vec2 size = GetCanvasSize();
    rect.SetLocalPosition(
        {p.AnimationStartPosition.x * size.x, p.AnimationStartPosition.y * size.y, 0});
    StartAnimation(rect, p);
}

// The start position of the parameter is not read here, so a page closed in mid-slide leaves from
// where it is without a jump.
void PageAnimator::SlideOutAndDestroy(engine::RectTransform& rect,
                                      const PositionAnimationParameter& p) {
    engine::Ref<engine::SceneObject> page(rect.Object());
    auto tween = StartAnimation(rect, p);
    tween.OnComplete([page] {
        // Something else may have destroyed the page before the slide ended.
        if (page) page->GetScene().Destroy(*page);
    });
}

void PageAnimator::Open(engine::RectTransform& pageRect) {
    PlaceAtStart(pageRect, Parameters().OpenAnimationParameter);
}

void PageAnimator::ReturnOpen(engine::RectTransform& pageRect) {
    PlaceAtStart(pageRect, Parameters().ReturnOpenAnimationParameter);
}

void PageAnimator::Close(engine::RectTransform& pageRect) {
    SlideOutAndDestroy(pageRect, Parameters().CloseAnimationParameter);
}

void PageAnimator::ReturnClose(engine::RectTransform& pageRect) {
    SlideOutAndDestroy(pageRect, Parameters().ReturnCloseAnimationParameter);
}

}  // namespace app
