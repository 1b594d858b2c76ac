#pragma once

#include "app/page.h"
#include "app/page_animator.h"
#include "app/page_provider.h"
#include "engine/scene.h"
#include "platform/reachability.h"

namespace engine {
class Container;
class RectTransform;
}  // namespace engine

namespace app {

// The navigator: creates the next page, slides the current one out and the new one in,
// holds a short time-based lock, and knows the backward step of every page.
class PageOpener : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnFirstFrame() override;

    void Open(Page pageName);
    void Return(Page pageName);
    void OpenIfHasConnection(Page page);
    void ReturnToLastPageFromSettings();
    void AndroidBackButtonHandler();
    void StopOpening() { _isOpening = false; }

    Page CurrentPage() const { return _currentPage; }
    Page PageToReturnFromSettings() const { return _pageToReturnFromSettings; }
    bool IsOpening() const { return _isOpening; }
    float OpeningTime() const { return _openingTime; }
    // The root object of the current page, if any.
    engine::SceneObject* CurrentPageObject() const;

  private:
    void Navigate(Page pageName, bool forward);

    PageProvider* _pageProvider = nullptr;
    PageAnimator* _pageAnimator = nullptr;
    engine::Container* _diContainer = nullptr;
    platform::Reachability* _reachability = nullptr;
    engine::Ref<engine::RectTransform> _currentPageRect;
    Page _currentPage = Page::Null;
    Page _pageToReturnFromSettings = Page::Null;
    bool _isOpening = false;
    float _openingTime = 0;
};

}  // namespace app
