/*
 * Turns a click on the component's button into a request to the navigator for the page set in
 * authored data.
 */
#include "app/open_page_on_click.h"

#include "app/page_opener.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/type_registry.h"

namespace app {

void OpenPageOnClick::Describe(engine::TypeDescription<OpenPageOnClick>& d) {
    d.Field("pageToOpen", &OpenPageOnClick::_pageToOpen);
}

void OpenPageOnClick::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void OpenPageOnClick::OnCreate() {
    ButtonOf(*this, "OpenPageOnClick").AddListener([this] {
        // Made without the container (plain creation): fail named instead of crashing.
        if (!_pageOpener) throw engine::NullReferenceError("OpenPageOnClick was not injected");
        // Read at each click; when the authored data sets no page, Open receives Page::Null.
        _pageOpener->Open(_pageToOpen);
    });
}

}  // namespace app
