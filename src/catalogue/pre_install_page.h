#pragma once

#include <string>
#include <vector>

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/ui/ui_fwd.h"
#include "platform/localization.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

class PageOpener;

// The last look at the entry before the install: its icon, its name in every authored label.
class PreInstallPage : public engine::Component {
  public:
    // Suffix joined to the add-on key to form the localization key; it is not the component's own
    // name.
    static constexpr const char* Name = "Name";

    void Inject(engine::Container& container) override;
    void OnCreate() override;

    void SetupPage();
    void SetLocalizedAddonName(const std::string& addonKey);
    void OpenInstallPage();

    static void Describe(engine::TypeDescription<PreInstallPage>& d);

  private:
    engine::Ref<engine::Image> _addonIcon;
    // An empty list is accepted: the loop that fills the labels then has nothing to do.
    std::vector<engine::Ref<engine::Text>> _addonNameTexts;
    engine::Ref<engine::Button> _installButton;
    // Both service pointers are null until Inject stores them, and this class does not delete
    // them.
    PageOpener* _pageOpener = nullptr;
    platform::Localization* _localization = nullptr;
};

}  // namespace app
