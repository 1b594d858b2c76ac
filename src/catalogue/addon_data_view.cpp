/*
 * Fills one catalogue row and keeps its badge in step with the state of the installed file. Inject
 * comes first, then Initalize sets the name, icon, badge and tap action. After that the index's
 * change notices call RefreshBadge until OnDestroy removes the listener.
 */
#include "catalogue/addon_data_view.h"

#include "catalogue/installed_addon_index.h"
#include "engine/type_registry.h"

#include "catalogue/catalogue_helpers.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace app {

void AddonDataView::Describe(engine::TypeDescription<AddonDataView>& d) {
    d.Field("addonIcon", &AddonDataView::_addonIcon)
        .Field("addonNameText", &AddonDataView::_addonNameText)
        .Field("openAddonInfoButton", &AddonDataView::_openAddonInfoButton)
        .Field("installedBadge", &AddonDataView::_installedBadge)
        .Field("updateBadge", &AddonDataView::_updateBadge);
}

void AddonDataView::Inject(engine::Container& container) {
    _localization = &container.Resolve<platform::Localization>();
    // These three may be absent: without paths or a file system the badges stay as authored, and
    // without an index no change notices arrive.
    _paths = container.TryResolve<platform::Paths>();
    _fileSystem = container.TryResolve<platform::FileSystem>();
    _index = container.TryResolve<InstalledAddonIndex>();
}

void AddonDataView::OnDestroy() {
    // The listener captures this row, so it must not outlive it; id 0 means none was added.
    if (_index && _indexListener) _index->RemoveChangedListener(_indexListener);
    _indexListener = 0;
}

void AddonDataView::RefreshBadge() {
    if (!_addon || !_paths || !_fileSystem) return;
    const AddonVersionState state = VersionStateOf(_index, *_paths, *_fileSystem, *_addon);
    // At most one badge shows, and an entry that is not installed hides both.
    SetShown(_installedBadge, state == AddonVersionState::UpToDate);
    SetShown(_updateBadge, state == AddonVersionState::UpdateAvailable);
}

void AddonDataView::Initalize(std::shared_ptr<const AddonData> addonData,
                              std::function<void()> onClick) {
    if (!addonData) throw engine::NullReferenceError("AddonDataView: no catalogue entry");
    SetLocalizedAddonName(addonData->Key);
    _addonIcon.Checked().SetSprite(addonData->Icon);
    // Must be set before RefreshBadge, which does nothing without an entry.
    _addon = addonData;
    RefreshBadge();
    // The id check keeps a second Initalize from adding another listener; the existing one reads
    // the new _addon.
    if (_index && !_indexListener) {
        // A hash that ends after the row is made changes its badge.
        _indexListener = _index->AddChangedListener([this] { RefreshBadge(); });
    }
    Wire(_openAddonInfoButton, "AddonDataView.openAddonInfoButton",
         [addonData, onClick = std::move(onClick)] {
             // The choice is stored before the callback runs, so whatever onClick opens can
             // already read it.
             CurrentAddonContainer::SetCurrentAddon(addonData);
             if (onClick) onClick();
         });
}

void AddonDataView::SetLocalizedAddonName(const std::string& addonKey) {
    _addonNameText.Checked().SetText(
        catalogue_detail::LocalizedName(Injected(_localization, "AddonDataView"), addonKey));
}

}  // namespace app
