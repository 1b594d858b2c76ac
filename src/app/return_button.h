#pragma once

#include "app/page.h"
#include "engine/describe.h"
#include "engine/scene.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

class PageOpener;

// A button that requests an interstitial and steps back to an authored page.
class ReturnButton : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void ShowAdThenReturn();
    void ReturnToPage();

    static void Describe(engine::TypeDescription<ReturnButton>& d);

  private:
    Page _pageToReturn = Page::Null;
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
