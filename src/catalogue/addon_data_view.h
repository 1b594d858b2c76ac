#pragma once

#include <functional>
#include <memory>
#include <string>

#include "catalogue/addon_data.h"
#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/ui/ui_fwd.h"
#include "platform/files/file_system.h"
#include "platform/localization.h"
#include "platform/paths.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

class InstalledAddonIndex;

// One row of the list: icon, localised name and the tap target.
class AddonDataView : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnDestroy() override;

    void Initalize(std::shared_ptr<const AddonData> addonData, std::function<void()> onClick);
    void SetLocalizedAddonName(const std::string& addonKey);
    // Shows the badge of the entry's version state again.
    void RefreshBadge();

    static void Describe(engine::TypeDescription<AddonDataView>& d);

  private:
    engine::Ref<engine::Image> _addonIcon;
    engine::Ref<engine::Text> _addonNameText;
    engine::Ref<engine::Button> _openAddonInfoButton;
    platform::Localization* _localization = nullptr;
    // Optional: shown when the entry's file is installed and up to date.
    engine::Ref<engine::SceneObject> _installedBadge;
    // Optional: shown instead when the catalogue has a newer file.
    engine::Ref<engine::SceneObject> _updateBadge;
    const platform::Paths* _paths = nullptr;
    const platform::FileSystem* _fileSystem = nullptr;
    InstalledAddonIndex* _index = nullptr;
    int _indexListener = 0;
    std::shared_ptr<const AddonData> _addon;
};

}  // namespace app
