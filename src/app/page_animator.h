#pragma once

#include <memory>

#include "engine/data_asset.h"
#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/tween.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace app {

// One slide, in fractions of the canvas width (x) and height (y).
struct PositionAnimationParameter {
    // (1, 0) on a canvas 1080 wide places the page 1080 units along x. The opening slides use it;
    // the closing ones start from the current position.
    glm::vec2 AnimationStartPosition{0, 0};
    glm::vec2 AnimationEndPosition{0, 0};

    static void Describe(engine::TypeDescription<PositionAnimationParameter>& d);
};

// The four slides of the navigator.
class PositionAnimationParameters : public engine::DataAsset {
  public:
    // The page coming in on a forward step.
    PositionAnimationParameter OpenAnimationParameter;
    // The page leaving on a forward step.
    PositionAnimationParameter CloseAnimationParameter;
    // The page coming in on a backward step.
    PositionAnimationParameter ReturnOpenAnimationParameter;
    // The page leaving on a backward step.
    PositionAnimationParameter ReturnCloseAnimationParameter;

    static void Describe(engine::TypeDescription<PositionAnimationParameters>& d);
};

// Slides pages in and out; a page that slides out is destroyed when its slide ends.
class PageAnimator : public engine::Component {
  public:
    void OnCreate() override;

    float AnimationDuration() const { return _animationDuration; }
    // Clamps where the authored field refuses: -1 becomes 0 here but fails the parse there.
    void SetAnimationDuration(float seconds) { _animationDuration = seconds < 0 ? 0 : seconds; }
    void SetParameters(std::shared_ptr<PositionAnimationParameters> p) {
        _positionAnimationParameters = std::move(p);
    }

    void Open(engine::RectTransform& pageRect);
    void ReturnOpen(engine::RectTransform& pageRect);
    // The page's object is destroyed when the slide ends, so callers must not hold on to a plain
    // pointer to it. The same goes for ReturnClose.
    void Close(engine::RectTransform& pageRect);
    void ReturnClose(engine::RectTransform& pageRect);
    // Moves from the current position to the end position; a caller that wants the start position
    // must set it first.
    engine::Tween StartAnimation(engine::RectTransform& rect, const PositionAnimationParameter& p);
    glm::vec2 GetCanvasSize() const;

    static void Describe(engine::TypeDescription<PageAnimator>& d);

  private:
    void PlaceAtStart(engine::RectTransform& rect, const PositionAnimationParameter& p);
    void SlideOutAndDestroy(engine::RectTransform& rect, const PositionAnimationParameter& p);
    const PositionAnimationParameters& Parameters() const;

    // In seconds. PageOpener derives its lock from this once, on its first frame, so a later
    // change alters the slides but not the lock.
    float _animationDuration = 0.35f;
    std::shared_ptr<PositionAnimationParameters> _positionAnimationParameters;
    engine::Ref<engine::RectTransform> _canvasRect;
};

}  // namespace app
