#pragma once

#include <string>

#include "catalogue/addon_search_index.h"
#include "engine/describe.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui/ui_fwd.h"

namespace engine {
class Container;
class TextField;
}  // namespace engine

namespace platform {
class FileSystem;
class Localization;
class Paths;
class TextFolding;
}  // namespace platform

namespace app {

class AddonListLoader;
class InstalledAddonIndex;

// The search field and the filter chips above the add-on list: the rows shown are those whose
// localised name or description holds every word typed (case and accents aside) and, with
// the "Installed (N)" chip on, that are installed. Nothing matching shows a note with one
// button back to the whole list. The text and the chip are kept for the life of the process,
// so they come back with the list after an add-on's page. The "Updates (N)" chip beside it
// shows only while some installed entry has a newer file in the catalogue, and keeps to those;
// the two chips are never on together.
class AddonSearch : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OnDestroy() override;

    // Runs the search again with the field's text and the chip as they are.
    void Apply();
    void SetInstalledOnly(bool on);
    bool InstalledOnly() const { return _installedOnly; }
    void SetUpdatesOnly(bool on);
    bool UpdatesOnly() const { return _updatesOnly; }
    // Empties the field and turns the chip off.
    void ShowAll();
    const AddonSearchIndex& Index() const { return _index; }

    static void ResetForTests() {
        s_query.clear();
        s_installedOnly = false;
        s_updatesOnly = false;
    }

    static void Describe(engine::TypeDescription<AddonSearch>& d);

  private:
    void Build();
    void UpdateChip();

    engine::Ref<AddonListLoader> _list;
    engine::Ref<engine::TextField> _searchField;
    engine::Ref<engine::Button> _installedChip;
    engine::Ref<engine::Text> _installedChipText;
    // Optional.
    engine::Ref<engine::Button> _updatesChip;
    engine::Ref<engine::Text> _updatesChipText;
    engine::Ref<engine::SceneObject> _noMatches;
    engine::Ref<engine::Button> _showAllButton;
    engine::Color _chipColor{0.122f, 0.165f, 0.239f, 1.0f};
    engine::Color _chipOnColor{0.161f, 0.408f, 0.741f, 1.0f};

    platform::Localization* _localization = nullptr;
    const platform::TextFolding* _folding = nullptr;
    const platform::Paths* _paths = nullptr;
    const platform::FileSystem* _fileSystem = nullptr;
    InstalledAddonIndex* _versions = nullptr;
    int _versionsListener = 0;
    AddonSearchIndex _index;
    bool _built = false;
    bool _installedOnly = false;
    bool _updatesOnly = false;

    static inline std::string s_query;
    static inline bool s_installedOnly = false;
    static inline bool s_updatesOnly = false;
};

}  // namespace app
