#include "catalogue/scroll_view_swipe_controller.h"

#include <cmath>

#include "common/wiring.h"
#include "engine/ui/screen.h"
#include "engine/ui_tweens.h"

namespace app {

void ScrollViewSwipeController::OnCreate() {
    Wire(_nextButton, "ScrollViewSwipeController.nextButton", [this] { Next(); });
    Wire(_previousButton, "ScrollViewSwipeController.previousButton", [this] { Previous(); });
    _dragThreshould = static_cast<float>(engine::Screen::Current().Width() / 15);
}

void ScrollViewSwipeController::OnFirstFrame() {
    engine::RectTransform& content = _contentRect.Checked();
    _maxPage = static_cast<std::int32_t>(content.Object().ChildCount());
    _currentPage = 1;
    _targetPosition = content.LocalPosition();
}

void ScrollViewSwipeController::Next() {
    if (_currentPage >= _maxPage) return;
    _currentPage += 1;
    _targetPosition += _pageStep;
    Move();
}

void ScrollViewSwipeController::Previous() {
    if (_currentPage <= 1) return;
    _currentPage -= 1;
    _targetPosition -= _pageStep;
    Move();
}

void ScrollViewSwipeController::Move() {
    engine::TweenOptions options;
    options.ease = _easeType;
    engine::TweenLocalPosition(_contentRect.Checked(), _targetPosition, _moveTime, options);
}

void ScrollViewSwipeController::OnEndDrag(const engine::PointerEvent& event) {
    const float d = event.position.x - event.pressPosition.x;
    if (std::fabs(d) > _dragThreshould) {
        if (event.position.x > event.pressPosition.x) {
            Previous();
        } else {
            Next();
        }
    } else {
        Move();
    }
}

}  // namespace app
