#include "catalogue/addon_installer_error_state.h"

#include "app/loading_bar.h"
#include "app/page_opener.h"
#include "catalogue/catalogue_helpers.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "settings/localized_text.h"

namespace app {

void AddonInstallerErrorState::Describe(engine::TypeDescription<AddonInstallerErrorState>& d) {
    d.Field("errorText", &AddonInstallerErrorState::_errorText)
        .Field("noConnectionButton", &AddonInstallerErrorState::_noConnectionButton)
        .Field("retryButton", &AddonInstallerErrorState::_retryButton)
        .Field("loadingBar", &AddonInstallerErrorState::_loadingBar);
}

void AddonInstallerErrorState::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void AddonInstallerErrorState::SetState() {
    ShowLook(true);
}

const char* AddonInstallerErrorState::FailureMessageKey(LoadResult result) {
    switch (result) {
        case LoadResult::DiskIsFull:
            return "InstallFailedDiskFull";
        case LoadResult::NoAccess:
            return "InstallFailedNoAccess";
        case LoadResult::InternalError:  // what a packaged file that is not there gives
            return "InstallFailedMissingFile";
        case LoadResult::ConnectionError:
            return "InstallError";
        case LoadResult::Damaged:
            return "InstallFailedDamaged";
        case LoadResult::InProgress:
        case LoadResult::Success:
        case LoadResult::Cancel:
        case LoadResult::UnknownError:
            break;
    }
    return "InstallFailedOther";
}

void AddonInstallerErrorState::ShowFailure(LoadResult result) {
    if (auto* text = _errorText.Get()) {
        if (auto* localized = text->GetComponent<LocalizedText>()) {
            localized->SetKey(FailureMessageKey(result));
        }
    }
    ShowLook(result == LoadResult::ConnectionError);
}

void AddonInstallerErrorState::ShowLook(bool offerConnectionHelp) {
    _loadingBar.Checked().SetErrorState();
    SetShown(_errorText, true);
    engine::Button& retry = _retryButton.Checked();
    retry.Object().SetActive(true);
    SetShown(_noConnectionButton, offerConnectionHelp);
    catalogue_detail::Wire(_retryButton, "AddonInstallerErrorState.retryButton", [this] {
        Injected(_pageOpener, "AddonInstallerErrorState").Open(Page::AddonInstaller);
    });
}

}  // namespace app
