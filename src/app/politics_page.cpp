#include "app/politics_page.h"

#include "app/page_opener.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"

namespace app {

void PoliticsPage::Describe(engine::TypeDescription<PoliticsPage>& d) {
    d.Field("policyAcceptButton", &PoliticsPage::_policyAcceptButton);
}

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
