#pragma once

#include <string>

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui/events.h"
#include "engine/ui/ui_fwd.h"

namespace app {

// Pages a scrolling view's content by a fixed step: next and previous buttons, the mouse
// wheel, and swipes longer than a fifteenth of the screen width. A swipe that cannot change
// the page (past either end, or on a single page) slides back to the current page, so the
// content never rests between pages. Optional: page dots, and an empty state shown when
// there are no pages; the arrows are dimmed where they lead nowhere.
class ScrollViewSwipeController : public engine::Component,
                                  public engine::IDragHandler,
                                  public engine::IScrollHandler {
  public:
    void OnCreate() override;
    void OnFirstFrame() override;

    void Next();
    void Previous();
    void Move();
    void OnEndDrag(const engine::PointerEvent& event) override;
    void OnScroll(const engine::ScrollEvent& event) override;
    // "● ○ ○" for page 1 of 3; empty for fewer than two pages.
    static std::string PageDots(int currentPage, int maxPage);

    int MaxPage() const { return _maxPage; }
    int CurrentPage() const { return _currentPage; }
    glm::vec3 TargetPosition() const { return _targetPosition; }
    float DragThreshold() const { return _dragThreshould; }

    static void Describe(engine::TypeDescription<ScrollViewSwipeController>& d);

  private:
    void ShowPosition();

    glm::vec3 _pageStep{0.0f};
    engine::Ref<engine::RectTransform> _contentRect;
    float _moveTime = 0.3f;
    engine::Ease _easeType = engine::kDefaultEase;
    engine::Ref<engine::Button> _nextButton;
    engine::Ref<engine::Button> _previousButton;
    engine::Ref<engine::Text> _pageDots;
    engine::Ref<engine::SceneObject> _emptyState;
    std::int32_t _maxPage = 0;
    std::int32_t _currentPage = 1;
    glm::vec3 _targetPosition{0.0f};
    float _dragThreshould = 0;
};

}  // namespace app
