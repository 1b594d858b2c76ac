#include "app/open_page_on_click.h"

#include "engine/errors.h"
#include "engine/ui/controls.h"

namespace app {

void OpenPageOnClick::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void OpenPageOnClick::OnCreate() {
    auto* button = GetComponent<engine::Button>();
    if (!button) throw engine::NullReferenceError("OpenPageOnClick needs a Button on its object");
    button->AddListener([this] {
        // Made without the container (plain creation): fail named instead of crashing.
        if (!_pageOpener) throw engine::NullReferenceError("OpenPageOnClick was not injected");
        _pageOpener->Open(_pageToOpen);
    });
}

}  // namespace app
