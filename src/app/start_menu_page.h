/*
 * Declares the start menu component, whose one authored field is its button; the page opener
 * pointer stays null until Inject fills it, so Inject has to come before a press.
 */
#pragma once

#include "app/page_opener.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"

namespace app {

class StartMenuPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OpenAddonsPage();

    static void Describe(engine::TypeDescription<StartMenuPage>& d) {
        d.Field("openAddonsButton", &StartMenuPage::_openAddonsButton);
    }

  private:
    engine::Ref<engine::Button> _openAddonsButton;
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
