/*
 * Retries start-up from the offline page: the button asks the navigator for StartLoading, which
 * leads to NoConnection again while the network is unreachable.
 */
#include "app/no_connection_page.h"

#include "common/injected.h"
#include "common/wiring.h"

namespace app {

void NoConnectionPage::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void NoConnectionPage::OnCreate() {
    Wire(_reloadButton, "NoConnectionPage.reloadButton", [this] { OpenStartLoading(); });
}

void NoConnectionPage::OpenStartLoading() {
    Injected(_pageOpener, "NoConnectionPage").OpenIfHasConnection(Page::StartLoading);
}

}  // namespace app
