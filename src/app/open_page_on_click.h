#pragma once

#include "app/page.h"
#include "engine/describe.h"
#include "engine/scene.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

class PageOpener;

// A button that opens an authored page.
class OpenPageOnClick : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;

    static void Describe(engine::TypeDescription<OpenPageOnClick>& d);

  private:
    // Stays Null when the data names no page.
    Page _pageToOpen = Page::Null;
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
