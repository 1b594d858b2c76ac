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

// One row of the list: icon, localised name and the tap target.
class AddonDataView : public engine::Component {
  public:
    void Inject(engine::Container& container) override;

    void Initalize(std::shared_ptr<const AddonData> addonData, std::function<void()> onClick);
    void SetLocalizedAddonName(const std::string& addonKey);

    static void Describe(engine::TypeDescription<AddonDataView>& d);

  private:
    engine::Ref<engine::Image> _addonIcon;
    engine::Ref<engine::Text> _addonNameText;
    engine::Ref<engine::Button> _openAddonInfoButton;
    platform::Localization* _localization = nullptr;
    // Optional: shown when the entry's file is installed.
    engine::Ref<engine::SceneObject> _installedBadge;
    const platform::Paths* _paths = nullptr;
    const platform::FileSystem* _fileSystem = nullptr;
};

}  // namespace app
