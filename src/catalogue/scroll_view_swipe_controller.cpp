#include "catalogue/scroll_view_swipe_controller.h"

#include <cmath>

#include "common/wiring.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_tweens.h"

namespace app {

void ScrollViewSwipeController::Describe(engine::TypeDescription<ScrollViewSwipeController>& d) {
    d.Field("pageStep", &ScrollViewSwipeController::_pageStep)
        .Field("contentRect", &ScrollViewSwipeController::_contentRect)
        .Field("moveTime", &ScrollViewSwipeController::_moveTime)
        .Field("easeType", &ScrollViewSwipeController::_easeType)
        .Field("nextButton", &ScrollViewSwipeController::_nextButton)
        .Field("previousButton", &ScrollViewSwipeController::_previousButton)
        .Field("pageDots", &ScrollViewSwipeController::_pageDots)
        .Field("emptyState", &ScrollViewSwipeController::_emptyState);
}

void ScrollViewSwipeController::OnCreate() {
    Wire(_nextButton, "ScrollViewSwipeController.nextButton", [this] { Next(); });
    Wire(_previousButton, "ScrollViewSwipeController.previousButton", [this] { Previous(); });
    // A screen 1080 wide gives a threshold of 72.
    _dragThreshould = static_cast<float>(engine::Screen::Current().Width() / 15);
}

void ScrollViewSwipeController::OnFirstFrame() {
    engine::RectTransform& content = _contentRect.Checked();
    _maxPage = static_cast<std::int32_t>(content.Object().ChildCount());
    _currentPage = 1;
    // Wherever the content stands now counts as page 1, and later targets are built from it.
    _targetPosition = content.LocalPosition();
    ShowPosition();
}

void ScrollViewSwipeController::Next() {
    if (_currentPage >= _maxPage) return;
    _currentPage += 1;
    // Adds to the target, not to the current position, so a second press during the slide still
    // aims exactly at a page.
    _targetPosition += _pageStep;
    Move();
    ShowPosition();
}

void ScrollViewSwipeController::Previous() {
    if (_currentPage <= 1) return;
    _currentPage -= 1;
    _targetPosition -= _pageStep;
    Move();
    ShowPosition();
}

void ScrollViewSwipeController::Move() {
    engine::TweenOptions options;
    options.ease = _easeType;
    engine::TweenLocalPosition(_contentRect.Checked(), _targetPosition, _moveTime, options);
}

void ScrollViewSwipeController::OnEndDrag(const engine::PointerEvent& event) {
    const float d = event.position.x - event.pressPosition.x;
    const bool toPrevious = event.position.x > event.pressPosition.x;
    const bool canMove = toPrevious ? _currentPage > 1 : _currentPage < _maxPage;
    // With a threshold of 72, a press at x 500 released at 400 gives d = -100 and asks for the
    // next page; released at 450 it slides back.
    if (std::fabs(d) > _dragThreshould && canMove) {
        if (toPrevious) {
            Previous();
        } else {
            Next();
        }
    } else {
        // Back to the current page with the slide of a page move.
        Move();
    }
}

void ScrollViewSwipeController::OnScroll(const engine::ScrollEvent& event) {
    // Towards the user or to the right: the next screenshot.
    const float amount = event.delta.x != 0 ? event.delta.x : -event.delta.y;
    // A wheel delta of (0, -1) gives 1 and so the next page; zero does nothing.
    if (amount > 0) {
        Next();
    } else if (amount < 0) {
        Previous();
    }
}

std::string ScrollViewSwipeController::PageDots(int currentPage, int maxPage) {
    if (maxPage < 2) return {};
    std::string dots;
    for (int page = 1; page <= maxPage; ++page) {
        if (page > 1) dots += ' ';
        dots += page == currentPage ? "\u25CF" : "\u25CB";
    }
    return dots;
}

void ScrollViewSwipeController::ShowPosition() {
    if (auto* dots = _pageDots.Get()) dots->SetText(PageDots(_currentPage, _maxPage));
    SetShown(_emptyState, _maxPage == 0);
    // With no children the state is page 1 of 0, so both arrows are off.
    if (auto* previous = _previousButton.Get()) previous->SetInteractable(_currentPage > 1);
    if (auto* next = _nextButton.Get()) next->SetInteractable(_currentPage < _maxPage);
}

}  // namespace app
