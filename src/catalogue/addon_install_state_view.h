#pragma once

#include <optional>
#include <string>

#include "catalogue/installed_addon_index.h"

#include "engine/describe.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "platform/files/file_system.h"
#include "platform/paths.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// What a page before the installer shows for the chosen entry's install state: its state
// line's text, and the install button or, for an installed and up-to-date entry, the open
// button in its place (with the installed file's path stored for it). An entry whose file
// differs from the catalogue's keeps the install button, labelled as an update. Decided when
// the page is made, and again when the installed files' index learns a hash.
class AddonInstallStateView : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OnDestroy() override;

    void Refresh();
    bool IsInstalled() const { return _installed; }
    AddonVersionState State() const { return _state; }

    static void Describe(engine::TypeDescription<AddonInstallStateView>& d);

  private:
    void OnVersionsChanged();

    // Optional: a Text with a LocalizedText of the table "AddonPages".
    engine::Ref<engine::SceneObject> _stateText;
    // "" hides the state line while the entry is not installed.
    std::string _notInstalledKey;
    std::string _installedKey = "InstalledState";
    std::string _updateKey = "UpdateAvailableState";
    // The state line's colour while an update is available; the authored one otherwise.
    engine::Color _updateColor{0.949f, 0.702f, 0.239f, 1.0f};
    engine::Ref<engine::SceneObject> _installButton;
    engine::Ref<engine::SceneObject> _openButton;
    // Optional: the install button's label (a LocalizedText of "AddonPages").
    engine::Ref<engine::SceneObject> _installLabel;
    std::string _installLabelKey = "Install";
    std::string _updateLabelKey = "Update";

    platform::Paths* _paths = nullptr;
    platform::FileSystem* _fileSystem = nullptr;
    InstalledAddonIndex* _index = nullptr;
    int _indexListener = 0;
    bool _installed = false;
    AddonVersionState _state = AddonVersionState::NotInstalled;
    std::optional<engine::Color> _authoredStateColor;
};

}  // namespace app
