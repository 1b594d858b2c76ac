#pragma once

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/template_ref.h"

namespace engine {
class Button;
class Container;
}  // namespace engine

namespace app {

class PageOpener;

class SettingsPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    // Creates one more language pop-up as a child of this page.
    void ShowSelectLanguagePopUp();
    // Has no effect while the navigator has no origin recorded for Settings.
    void ReturnToPreviousPage();

    static void Describe(engine::TypeDescription<SettingsPage>& d);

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
