#pragma once

#include "app/page.h"
#include "app/page_opener.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/type_registry.h"

namespace app {

// A button that requests an interstitial and steps back to an authored page.
class ReturnButton : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void ShowAdThenReturn();
    void ReturnToPage();

    static void Describe(engine::TypeDescription<ReturnButton>& d) {
        d.Field("pageToReturn", &ReturnButton::_pageToReturn);
    }

  private:
    Page _pageToReturn = Page::Null;
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
