/*
 * Declares a button component that pairs a page chosen in authored data with the navigator
 * resolved at injection.
 */
#pragma once

#include "app/page.h"
#include "app/page_opener.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/type_registry.h"

namespace app {

// A button that opens an authored page.
class OpenPageOnClick : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;

    static void Describe(engine::TypeDescription<OpenPageOnClick>& d) {
        d.Field("pageToOpen", &OpenPageOnClick::_pageToOpen);
    }

  private:
    // Stays Null when the data names no page.
    Page _pageToOpen = Page::Null;
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
