#include "catalogue/addon_install_state_view.h"

#include "catalogue/addon_data.h"
#include "catalogue/installed_addon.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/type_registry.h"
#include "settings/localized_text.h"

namespace app {

void AddonInstallStateView::Describe(engine::TypeDescription<AddonInstallStateView>& d) {
    d.Field("stateText", &AddonInstallStateView::_stateText)
        .Field("notInstalledKey", &AddonInstallStateView::_notInstalledKey)
        .Field("installedKey", &AddonInstallStateView::_installedKey)
        .Field("installButton", &AddonInstallStateView::_installButton)
        .Field("openButton", &AddonInstallStateView::_openButton);
}

void AddonInstallStateView::Inject(engine::Container& container) {
    _paths = container.TryResolve<platform::Paths>();
    _fileSystem = container.TryResolve<platform::FileSystem>();
}

void AddonInstallStateView::OnCreate() {
    if (!_installButton || !_openButton) {
        throw engine::NullReferenceError(
            "AddonInstallStateView needs both installButton and openButton");
    }
    Refresh();
}

void AddonInstallStateView::Refresh() {
    // Without a chosen entry the page reports that itself and stays as authored.
    const auto addon = CurrentAddonContainer::CurrentAddon();
    if (!addon) return;
    _installed = _paths && _fileSystem && IsAddonInstalled(*_paths, *_fileSystem, *addon);
    if (_installed) {
        // The open button opens what the installer page would have stored.
        CurrentAddonPathToFileContainer::SetPathToFile(
            InstalledAddonPath(*_paths, *_fileSystem, *addon));
    }
    SetShown(_installButton, !_installed);
    SetShown(_openButton, _installed);

    engine::SceneObject* state = _stateText.Get();
    if (!state) return;
    const std::string& key = _installed ? _installedKey : _notInstalledKey;
    state->SetActive(!key.empty());
    if (key.empty()) return;
    if (auto* localized = state->GetComponent<LocalizedText>()) localized->SetKey(key);
}

}  // namespace app
