#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/events.h"
#include "engine/ui/rect_transform.h"

namespace app {

// Pages a scrolling view's content by a fixed step: next and previous buttons, and swipes
// longer than a fifteenth of the screen width.
class ScrollViewSwipeController : public engine::Component, public engine::IDragHandler {
  public:
    void OnCreate() override;
    void OnFirstFrame() override;

    void Next();
    void Previous();
    void Move();
    void OnEndDrag(const engine::PointerEvent& event) override;

    int MaxPage() const { return _maxPage; }
    int CurrentPage() const { return _currentPage; }
    glm::vec3 TargetPosition() const { return _targetPosition; }
    float DragThreshold() const { return _dragThreshould; }

    static void Describe(engine::TypeDescription<ScrollViewSwipeController>& d) {
        d.Field("pageStep", &ScrollViewSwipeController::_pageStep)
            .Field("contentRect", &ScrollViewSwipeController::_contentRect)
            .Field("moveTime", &ScrollViewSwipeController::_moveTime)
            .Field("easeType", &ScrollViewSwipeController::_easeType)
            .Field("nextButton", &ScrollViewSwipeController::_nextButton)
            .Field("previousButton", &ScrollViewSwipeController::_previousButton);
    }

  private:
    glm::vec3 _pageStep{0.0f};
    engine::Ref<engine::RectTransform> _contentRect;
    float _moveTime = 0.3f;
    engine::Ease _easeType = engine::kDefaultEase;
    engine::Ref<engine::Button> _nextButton;
    engine::Ref<engine::Button> _previousButton;
    std::int32_t _maxPage = 0;
    std::int32_t _currentPage = 1;
    glm::vec3 _targetPosition{0.0f};
    float _dragThreshould = 0;
};

}  // namespace app
