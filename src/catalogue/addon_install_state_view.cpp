/*
 * Shows whether the chosen add-on can be opened, installed or updated. Refresh derives everything
 * from one version state: which of the two buttons shows, the install label, and the state text
 * with its colour. OnCreate runs it once and then listens to the index, whose notices reach
 * Refresh through OnVersionsChanged only when the state really moved. OnDestroy ends the
 * listening.
 */
#include "catalogue/addon_install_state_view.h"

#include "catalogue/addon_data.h"
#include "catalogue/installed_addon.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/type_registry.h"
#include "engine/ui/graphic.h"
#include "settings/localized_text.h"

namespace app {

void AddonInstallStateView::Describe(engine::TypeDescription<AddonInstallStateView>& d) {
    d.Field("stateText", &AddonInstallStateView::_stateText)
        .Field("notInstalledKey", &AddonInstallStateView::_notInstalledKey)
        .Field("installedKey", &AddonInstallStateView::_installedKey)
        .Field("updateKey", &AddonInstallStateView::_updateKey)
        .Field("updateColor", &AddonInstallStateView::_updateColor)
        .Field("installButton", &AddonInstallStateView::_installButton)
        .Field("openButton", &AddonInstallStateView::_openButton)
        .Field("installLabel", &AddonInstallStateView::_installLabel)
        .Field("installLabelKey", &AddonInstallStateView::_installLabelKey)
        .Field("updateLabelKey", &AddonInstallStateView::_updateLabelKey);
}

void AddonInstallStateView::Inject(engine::Container& container) {
    _paths = container.TryResolve<platform::Paths>();
    _fileSystem = container.TryResolve<platform::FileSystem>();
    _index = container.TryResolve<InstalledAddonIndex>();
}

void AddonInstallStateView::OnCreate() {
    // Refresh shows one button and hides the other, so with either missing some state would leave
    // the user without an action.
    if (!_installButton || !_openButton) {
        throw engine::NullReferenceError(
            "AddonInstallStateView needs both installButton and openButton");
    }
    Refresh();
    if (_index) _indexListener = _index->AddChangedListener([this] { OnVersionsChanged(); });
}

void AddonInstallStateView::OnVersionsChanged() {
    const auto addon = CurrentAddonContainer::CurrentAddon();
    if (!addon || !_index) return;
    // Asks the index directly, so the cached _state can be compared before any part of the page is
    // touched.
    const AddonVersionState state = _index->StateOf(*addon);
    // A file that went is the open outcome's to tell; here only up to date against update.
    if (state == _state || state == AddonVersionState::NotInstalled) return;
    Refresh();
}

void AddonInstallStateView::OnDestroy() {
    // The listener captures this component and must go before it does; id 0 means none was added.
    if (_index && _indexListener) _index->RemoveChangedListener(_indexListener);
    _indexListener = 0;
}

void AddonInstallStateView::Refresh() {
    // Without a chosen entry the page reports that itself and stays as authored.
    const auto addon = CurrentAddonContainer::CurrentAddon();
    if (!addon) return;
    _state = _paths && _fileSystem ? VersionStateOf(_index, *_paths, *_fileSystem, *addon)
                                   : AddonVersionState::NotInstalled;
    // An installed file with an update waits for it: the page offers the update, not Open.
    _installed = _state == AddonVersionState::UpToDate;
    // True only when _paths and _fileSystem are both set, since otherwise the state is
    // NotInstalled; that is why they are dereferenced without a check.
    if (_installed) {
        // The open button opens what the installer page would have stored.
        CurrentAddonPathToFileContainer::SetPathToFile(
            InstalledAddonPath(*_paths, *_fileSystem, *addon));
    }
    // Exactly one of the two shows. An available update counts as not installed here, so it shows
    // the install button.
    SetShown(_installButton, !_installed);
    SetShown(_openButton, _installed);

    const bool update = _state == AddonVersionState::UpdateAvailable;
    if (engine::SceneObject* label = _installLabel.Get()) {
        if (auto* localized = label->GetComponent<LocalizedText>()) {
            // Set on every refresh, so the label returns to the install wording once an update is
            // no longer offered.
            localized->SetKey(update ? _updateLabelKey : _installLabelKey);
        }
    }

    engine::SceneObject* state = _stateText.Get();
    if (!state) return;
    // An update is tested first because _installed is false for it too and would pick the
    // not-installed key.
    const std::string& key = update ? _updateKey : _installed ? _installedKey : _notInstalledKey;
    // An empty authored key means that this state has no text, so the object is hidden.
    state->SetActive(!key.empty());
    if (key.empty()) return;
    if (auto* localized = state->GetComponent<LocalizedText>()) localized->SetKey(key);
    if (auto* text = state->GetComponent<engine::Text>()) {
        // Captured once, before the first overwrite. Reading it on each refresh would take the
        // update colour for the authored one, and the text could not change back after an update.
        if (!_authoredStateColor) _authoredStateColor = text->GetColor();
        text->SetColor(update ? _updateColor : *_authoredStateColor);
    }
}

}  // namespace app
