/*
 * Declares the settings page's component, with its buttons and pop-up template from authored data
 * and its container and navigator from injection.
 */
#pragma once

#include "app/page_opener.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/template_ref.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"

namespace app {

class SettingsPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    // Creates one more language pop-up as a child of this page.
    void ShowSelectLanguagePopUp();
    // Has no effect while the navigator has no origin recorded for Settings.
    void ReturnToPreviousPage();

    static void Describe(engine::TypeDescription<SettingsPage>& d) {
        d.Field("selectLanguageButton", &SettingsPage::_selectLanguageButton)
            .Field("selectLanguagePopUpTemplate", &SettingsPage::_selectLanguagePopUpTemplate)
            .Field("returnButton", &SettingsPage::_returnButton);
    }

  private:
    engine::Ref<engine::Button> _selectLanguageButton;
    engine::TemplateRef _selectLanguagePopUpTemplate;
    engine::Ref<engine::Button> _returnButton;
    // Kept after Inject because pop-ups are created later, on a press, and go through the
    // container. Not owned.
    engine::Container* _diContainer = nullptr;
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
