/*
 * Declares the confirmation step between the info page and the pre-install page. Its question is
 * built from the current add-on at creation, and its button ends the pop-up by way of
 * OpenPreInstallPage. Nothing about the add-on is stored here, as the choice is read from shared
 * state.
 */
#pragma once

#include "app/page_opener.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "platform/localization.h"

namespace app {

// "Do you want to install <name>?": confirming asks for ads and opens the pre-install page.
class ContinueToInstallPopUp : public engine::Component {
  public:
    static constexpr const char* Name = "Name";
    static constexpr const char* AddonDataTable = "AddonDataTable";
    // The table that holds the question, with its key below; a locale's text there needs the
    // placeholder {addonName}.
    static constexpr const char* AddonMoreInfoPage = "AddonMoreInfoPage";
    static constexpr const char* DoYouWantInstall = "DoYouWantInstall";

    void Inject(engine::Container& container) override;
    void OnCreate() override;

    // Needs a chosen add-on, an injected localization and a set text reference.
    void SetContinueToInstallText();
    void OpenPreInstallPage();

    static void Describe(engine::TypeDescription<ContinueToInstallPopUp>& d) {
        d.Field("continueToInstallText", &ContinueToInstallPopUp::_continueToInstallText)
            .Field("confirmChoosenAddonButton",
                   &ContinueToInstallPopUp::_confirmChoosenAddonButton);
    }

  private:
    engine::Ref<engine::Text> _continueToInstallText;
    engine::Ref<engine::Button> _confirmChoosenAddonButton;
    // Both services belong to the container; this class only points at them.
    PageOpener* _pageOpener = nullptr;
    platform::Localization* _localization = nullptr;
};

}  // namespace app
