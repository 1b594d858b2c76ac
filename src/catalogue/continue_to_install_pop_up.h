/*
 * Declares a confirmation pop-up whose two public actions, filling the question and moving on, can
 * be called apart from the scene's own Inject and OnCreate, provided that Inject has run first.
 */
#pragma once

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/ui/ui_fwd.h"
#include "platform/localization.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

class PageOpener;

// "Do you want to install <name>?": confirming asks for ads and opens the pre-install page.
class ContinueToInstallPopUp : public engine::Component {
  public:
    static constexpr const char* Name = "Name";
    static constexpr const char* AddonDataTable = "AddonDataTable";
    static constexpr const char* AddonMoreInfoPage = "AddonMoreInfoPage";
    static constexpr const char* DoYouWantInstall = "DoYouWantInstall";

    void Inject(engine::Container& container) override;
    void OnCreate() override;

    void SetContinueToInstallText();
    void OpenPreInstallPage();

    static void Describe(engine::TypeDescription<ContinueToInstallPopUp>& d);

  private:
    engine::Ref<engine::Text> _continueToInstallText;
    engine::Ref<engine::Button> _confirmChoosenAddonButton;
    // Borrowed from the container in Inject, as is the localization below; null until then, and
    // not released here.
    PageOpener* _pageOpener = nullptr;
    platform::Localization* _localization = nullptr;
};

}  // namespace app
