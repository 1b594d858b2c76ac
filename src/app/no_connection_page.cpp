/*
 * Wires the reload button to another try at the StartLoading page, through the navigator that
 * Inject stores.
 */
#include "app/no_connection_page.h"

#include "app/page_opener.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"

namespace app {

void NoConnectionPage::Describe(engine::TypeDescription<NoConnectionPage>& d) {
    d.Field("reloadButton", &NoConnectionPage::_reloadButton);
}

void NoConnectionPage::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void NoConnectionPage::OnCreate() {
    // The lambda reads _pageOpener at the click, not here, so wiring the button does not depend on
    // the navigator being set.
    Wire(_reloadButton, "NoConnectionPage.reloadButton", [this] { OpenStartLoading(); });
}

void NoConnectionPage::OpenStartLoading() {
    Injected(_pageOpener, "NoConnectionPage").OpenIfHasConnection(Page::StartLoading);
}

}  // namespace app
