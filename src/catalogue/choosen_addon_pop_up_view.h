/*
 * A confirmation pop-up's component: a text and a button are scene references that its description
 * can bind, while the page opener and the localization are plain pointers that start null, so both
 * have to be filled before a method may use them.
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

// "Do you want to open <name>?": confirming asks for ads and opens the info page.
class ChoosenAddonPopUpView : public engine::Component {
  public:
    static constexpr const char* Name = "Name";
    static constexpr const char* AddonDataTable = "AddonDataTable";
    static constexpr const char* ChoosenAddonPopUp = "ChoosenAddonPopUp";
    static constexpr const char* ChoosenAddon = "ChoosenAddon";

    void Inject(engine::Container& container) override;
    void OnCreate() override;

    void SetChoosenAddonText();
    void OpenAddonMoreInfoPage();

    static void Describe(engine::TypeDescription<ChoosenAddonPopUpView>& d);

  private:
    engine::Ref<engine::Text> _choosenAddonText;
    engine::Ref<engine::Button> _confirmChoosenAddonButton;
    // Not owned, like the pointer below: the class declares no destructor that would release
    // either.
    PageOpener* _pageOpener = nullptr;
    platform::Localization* _localization = nullptr;
};

}  // namespace app
