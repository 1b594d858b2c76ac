#pragma once

#include <string>

#include "engine/describe.h"
#include "engine/scene.h"
#include "platform/files/file_system.h"
#include "platform/paths.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// What a page before the installer shows for the chosen entry's install state: its state
// line's text, and the install button or, for an installed entry, the open button in its
// place (with the installed file's path stored for it). Decided when the page is made, from
// the file at its install place.
class AddonInstallStateView : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;

    void Refresh();
    bool IsInstalled() const { return _installed; }

    static void Describe(engine::TypeDescription<AddonInstallStateView>& d);

  private:
    // Optional: a Text with a LocalizedText of the table "AddonPages".
    engine::Ref<engine::SceneObject> _stateText;
    // "" hides the state line while the entry is not installed.
    std::string _notInstalledKey;
    std::string _installedKey = "InstalledState";
    engine::Ref<engine::SceneObject> _installButton;
    engine::Ref<engine::SceneObject> _openButton;

    platform::Paths* _paths = nullptr;
    platform::FileSystem* _fileSystem = nullptr;
    bool _installed = false;
};

}  // namespace app
