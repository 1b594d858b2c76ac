#include "catalogue/addon_search.h"

#include "engine/type_registry.h"

#include <algorithm>

#include "catalogue/addon_data.h"
#include "catalogue/addon_list_loader.h"
#include "catalogue/catalogue_helpers.h"
#include "catalogue/installed_addon_index.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_field.h"
#include "platform/files/file_system.h"
#include "platform/localization.h"
#include "platform/paths.h"
#include "platform/text_folding.h"

namespace app {

namespace {
constexpr const char* kAddonPagesTable = "AddonPages";

const platform::TextFolding& FallbackFolding() {
    static const platform::TextFolding folding;
    return folding;
}
}  // namespace

void AddonSearch::Describe(engine::TypeDescription<AddonSearch>& d) {
    d.Field("list", &AddonSearch::_list)
        .Field("searchField", &AddonSearch::_searchField)
        .Field("installedChip", &AddonSearch::_installedChip)
        .Field("installedChipText", &AddonSearch::_installedChipText)
        .Field("updatesChip", &AddonSearch::_updatesChip)
        .Field("updatesChipText", &AddonSearch::_updatesChipText)
        .Field("noMatches", &AddonSearch::_noMatches)
        .Field("showAllButton", &AddonSearch::_showAllButton)
        .Field("chipColor", &AddonSearch::_chipColor)
        .Field("chipOnColor", &AddonSearch::_chipOnColor);
}

void AddonSearch::Inject(engine::Container& container) {
    _localization = &container.Resolve<platform::Localization>();
    _folding = container.TryResolve<platform::TextFolding>();
    _paths = container.TryResolve<platform::Paths>();
    _fileSystem = container.TryResolve<platform::FileSystem>();
    _versions = container.TryResolve<InstalledAddonIndex>();
}

void AddonSearch::OnDestroy() {
    if (_versions && _versionsListener) _versions->RemoveChangedListener(_versionsListener);
    _versionsListener = 0;
}

void AddonSearch::OnCreate() {
    if (!_folding) _folding = &FallbackFolding();
    _installedOnly = s_installedOnly;
    _updatesOnly = s_updatesOnly;
    engine::TextField& field = _searchField.Checked();
    field.SetValueWithoutNotify(s_query);
    field.AddListener([self = engine::Ref<AddonSearch>(this)](const std::string& text) {
        AddonSearch* search = self.Get();
        if (!search) return;
        s_query = text;
        search->Apply();
        if (auto* list = search->_list.Get()) list->ScrollToTop();
    });
    Wire(_installedChip, "AddonSearch.installedChip", [self = engine::Ref<AddonSearch>(this)] {
        if (AddonSearch* search = self.Get()) search->SetInstalledOnly(!search->_installedOnly);
    });
    if (_updatesChip) {
        Wire(_updatesChip, "AddonSearch.updatesChip", [self = engine::Ref<AddonSearch>(this)] {
            if (AddonSearch* search = self.Get()) search->SetUpdatesOnly(!search->_updatesOnly);
        });
    }
    if (_versions) {
        // A hash that ends while the list shows can bring or take an update.
        _versionsListener = _versions->AddChangedListener([this] {
            if (_built) Build();
        });
    }
    Wire(_showAllButton, "AddonSearch.showAllButton", [self = engine::Ref<AddonSearch>(this)] {
        if (AddonSearch* search = self.Get()) search->ShowAll();
    });
    _list.Checked().AddLoadedListener([self = engine::Ref<AddonSearch>(this)] {
        if (AddonSearch* search = self.Get()) search->Build();
    });
    UpdateChip();
    if (auto* note = _noMatches.Get(); note && note->ActiveSelf()) note->SetActive(false);
}

void AddonSearch::Build() {
    AddonListLoader& list = _list.Checked();
    const auto catalogue = list.ShownCatalogue();
    std::vector<AddonSearchIndex::Entry> entries;
    if (catalogue) {
        const platform::Localization& loc = Injected(_localization, "AddonSearch");
        entries.reserve(catalogue->Addons.size());
        // A missing entry's placeholder text is nothing to search in.
        const auto text = [&loc](const std::string& key) {
            std::string t = loc.Get(kAddonDataTable, key);
            return t == platform::Localization::MissingTranslation(kAddonDataTable, key)
                       ? std::string()
                       : t;
        };
        for (const AddonData& a : catalogue->Addons) {
            const AddonVersionState state =
                _paths && _fileSystem ? VersionStateOf(_versions, *_paths, *_fileSystem, a)
                                      : AddonVersionState::NotInstalled;
            entries.push_back({text(NameKey(a)), text(DescriptionKey(a)),
                               state != AddonVersionState::NotInstalled,
                               state == AddonVersionState::UpdateAvailable});
        }
    }
    _index = AddonSearchIndex(*_folding, entries);
    _built = true;
    // The last update installed leaves nothing for the chip to keep to.
    if (_index.UpdateCount() == 0) _updatesOnly = s_updatesOnly = false;
    UpdateChip();
    Apply();
}

void AddonSearch::Apply() {
    if (!_built) return;
    const std::string& query = _searchField.Checked().Value();
    const std::vector<bool> shown = _index.Match(*_folding, query, _installedOnly, _updatesOnly);
    _list.Checked().ShowRows(shown);
    const bool any = std::find(shown.begin(), shown.end(), true) != shown.end();
    SetShown(_noMatches, !any && _index.Size() > 0);
}

void AddonSearch::SetInstalledOnly(bool on) {
    if (on == _installedOnly) return;
    _installedOnly = s_installedOnly = on;
    if (on) _updatesOnly = s_updatesOnly = false;
    UpdateChip();
    Apply();
    if (auto* list = _list.Get()) list->ScrollToTop();
}

void AddonSearch::SetUpdatesOnly(bool on) {
    if (on == _updatesOnly || (on && _index.UpdateCount() == 0)) return;
    _updatesOnly = s_updatesOnly = on;
    if (on) _installedOnly = s_installedOnly = false;
    UpdateChip();
    Apply();
    if (auto* list = _list.Get()) list->ScrollToTop();
}

void AddonSearch::ShowAll() {
    _installedOnly = s_installedOnly = false;
    _updatesOnly = s_updatesOnly = false;
    s_query.clear();
    UpdateChip();
    // The field's listener runs the search when it held text.
    _searchField.Checked().Clear();
    Apply();
    if (auto* list = _list.Get()) list->ScrollToTop();
}

void AddonSearch::UpdateChip() {
    if (engine::Text* text = _installedChipText.Get()) {
        text->SetText(Injected(_localization, "AddonSearch")
                          .Get(kAddonPagesTable, "FilterInstalled",
                               {{"count", std::to_string(_index.InstalledCount())}}));
    }
    if (engine::Button* chip = _installedChip.Get()) {
        if (auto* image = chip->GetComponent<engine::Image>()) {
            image->SetColor(_installedOnly ? _chipOnColor : _chipColor);
        }
    }
    if (engine::Text* text = _updatesChipText.Get()) {
        text->SetText(Injected(_localization, "AddonSearch")
                          .Get(kAddonPagesTable, "FilterUpdates",
                               {{"count", std::to_string(_index.UpdateCount())}}));
    }
    if (engine::Button* chip = _updatesChip.Get()) {
        chip->Object().SetActive(_index.UpdateCount() > 0);
        if (auto* image = chip->GetComponent<engine::Image>()) {
            image->SetColor(_updatesOnly ? _chipOnColor : _chipColor);
        }
    }
}

}  // namespace app
