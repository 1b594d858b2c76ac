#include "catalogue/addon_installer_error_state.h"

#include "app/loading_bar.h"
#include "app/page_opener.h"
#include "catalogue/catalogue_helpers.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "settings/localized_text.h"

namespace app {

void AddonInstallerErrorState::Describe(engine::TypeDescription<AddonInstallerErrorState>& d) {
    d.Field("headingText", &AddonInstallerErrorState::_headingText)
        .Field("errorText", &AddonInstallerErrorState::_errorText)
        .Field("noConnectionButton", &AddonInstallerErrorState::_noConnectionButton)
        .Field("retryButton", &AddonInstallerErrorState::_retryButton)
        .Field("backToListButton", &AddonInstallerErrorState::_backToListButton)
        .Field("loadingBar", &AddonInstallerErrorState::_loadingBar)
        .Field("icon", &AddonInstallerErrorState::_icon);
}

void AddonInstallerErrorState::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
}

void AddonInstallerErrorState::OnCreate() {
    catalogue_detail::Wire(_retryButton, "AddonInstallerErrorState.retryButton", [this] {
        Injected(_pageOpener, "AddonInstallerErrorState").Open(Page::AddonInstaller);
    });
    catalogue_detail::Wire(_backToListButton, "AddonInstallerErrorState.backToListButton", [this] {
        Injected(_pageOpener, "AddonInstallerErrorState").Return(Page::Addons);
    });
}

void AddonInstallerErrorState::SetState() {
    ShowLook(LoadResult::ConnectionError);
}

bool AddonInstallerErrorState::RetryCanHelp(LoadResult result) {
    // The packaged file is part of the app: asking again finds it missing again.
    return result != LoadResult::InternalError;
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
    ShowLook(result);
}

void AddonInstallerErrorState::ShowLook(LoadResult result) {
    LoadingBar& bar = _loadingBar.Checked();
    bar.SetErrorState();
    if (auto* icon = _icon.Get()) icon->SetColor(bar.ErrorColor());
    SetShown(_headingText, true);
    SetShown(_errorText, true);
    const bool retry = RetryCanHelp(result);
    _retryButton.Checked().Object().SetActive(retry);
    _backToListButton.Checked().Object().SetActive(!retry);
    SetShown(_noConnectionButton, result == LoadResult::ConnectionError);
}

}  // namespace app
