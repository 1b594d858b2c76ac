#pragma once

#include <string>

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/template_ref.h"
#include "engine/ui/ui_fwd.h"
#include "platform/localization.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// The chosen entry's icon, name and supported versions, and the install button that brings
// up the continue-to-install pop-up.
class AddonMoreInfoPage : public engine::Component {
  public:
    static constexpr const char* Name = "Name";

    void Inject(engine::Container& container) override;
    void OnCreate() override;

    void SetupPage();
    void SetLocalizedAddonName(const std::string& addonKey);
    // Empty: the all-versions label instead of the versions frame.
    void SetAddonSupportedVersionsText(const std::string& versions);
    // One more pop-up per call, as the last child of the page.
    void ShowContinueToInstallPopUp();

    static void Describe(engine::TypeDescription<AddonMoreInfoPage>& d);

  private:
    engine::Ref<engine::Image> _addonIcon;
    engine::Ref<engine::Text> _addonNameText;
    engine::Ref<engine::Text> _supportedVersionsText;
    engine::Ref<engine::SceneObject> _allVersionsText;
    engine::Ref<engine::Button> _installButton;
    engine::TemplateRef _continueToInstallPopUpTemplate;
    engine::Container* _diContainer = nullptr;
    platform::Localization* _localization = nullptr;
};

}  // namespace app
