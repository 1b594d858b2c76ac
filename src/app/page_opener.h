#pragma once

#include "app/page.h"
#include "app/page_animator.h"
#include "app/page_error_screen.h"
#include "app/page_provider.h"
#include "engine/scene.h"
#include "engine/template_ref.h"
#include "engine/type_registry.h"
#include "engine/ui/rect_transform.h"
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
    // The error screen's way out: back to the page under it, or out of the app when there is
    // none to stay on.
    void LeavePageError();
    // The error screen of a page that could not be built, while it is shown.
    bool ShowsPageError() const { return _pageError.Get() != nullptr; }

    Page CurrentPage() const { return _currentPage; }
    Page PageToReturnFromSettings() const { return _pageToReturnFromSettings; }
    bool IsOpening() const { return _isOpening; }
    float OpeningTime() const { return _openingTime; }
    // The root object of the current page, if any.
    engine::SceneObject* CurrentPageObject() const;

    static void Describe(engine::TypeDescription<PageOpener>& d) {
        d.Field("pageErrorTemplate", &PageOpener::_pageErrorTemplate);
    }

  private:
    void Navigate(Page pageName, bool forward);
    void ReleaseLockLater();
    // The page, created as the last child; TemplateError when its file is broken.
    engine::SceneObject& Build(Page pageName);
    void ShowPageError(const engine::TemplateError& error);

    PageProvider* _pageProvider = nullptr;
    PageAnimator* _pageAnimator = nullptr;
    engine::Container* _diContainer = nullptr;
    platform::Reachability* _reachability = nullptr;
    engine::Ref<engine::RectTransform> _currentPageRect;
    // Shown over the pages when one of them cannot be built; unset: the error goes on up.
    engine::TemplateRef _pageErrorTemplate;
    engine::Ref<PageErrorScreen> _pageError;
    Page _currentPage = Page::Null;
    Page _pageToReturnFromSettings = Page::Null;
    bool _isOpening = false;
    float _openingTime = 0;
};

}  // namespace app
