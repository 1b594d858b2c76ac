#include "catalogue/addon_installer_error_state.h"

#include "catalogue/catalogue_helpers.h"
#include "common/injected.h"
#include "common/wiring.h"

namespace app {

void AddonInstallerErrorState::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void AddonInstallerErrorState::SetState() {
    _loadingBar.Checked().SetErrorState();
    SetShown(_errorText, true);
    engine::Button& retry = _retryButton.Checked();
    retry.Object().SetActive(true);
    SetShown(_noConnectionButton, true);
    catalogue_detail::Wire(_retryButton, "AddonInstallerErrorState.retryButton", [this] {
        Injected(_pageOpener, "AddonInstallerErrorState").Open(Page::AddonInstaller);
    });
}

}  // namespace app
