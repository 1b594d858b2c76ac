/*
 * Leaves the policy page for StartMenu with the backward slide when the accept button is pressed;
 * the acceptance itself is not stored here.
 */
#include "app/politics_page.h"

#include "common/injected.h"
#include "common/wiring.h"

namespace app {

void PoliticsPage::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void PoliticsPage::OnCreate() {
    Wire(_policyAcceptButton, "PoliticsPage.policyAcceptButton", [this] { OpenStartMenuPage(); });
}

void PoliticsPage::OpenStartMenuPage() {
    Injected(_pageOpener, "PoliticsPage").Return(Page::StartMenu);
}

}  // namespace app
