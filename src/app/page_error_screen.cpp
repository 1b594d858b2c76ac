#include "app/page_error_screen.h"

#include "app/page_opener.h"
#include "common/injected.h"
#include "common/wiring.h"

namespace app {

void PageErrorScreen::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void PageErrorScreen::OnCreate() {
    Wire(_wayOutButton, "PageErrorScreen.wayOutButton",
         [this] { Injected(_pageOpener, "PageErrorScreen").LeavePageError(); });
}

void PageErrorScreen::Show(const std::string& problem, bool hasPageToStayOn) {
    _hasPageToStayOn = hasPageToStayOn;
    _problemText.Checked().SetText(problem);
    _closeLabel.Checked().SetActive(hasPageToStayOn);
    _quitLabel.Checked().SetActive(!hasPageToStayOn);
}

}  // namespace app
