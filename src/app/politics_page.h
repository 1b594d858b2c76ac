/*
 * Declares the policy page's component, which joins an accept button from authored data to the
 * navigator that its handler calls.
 */
#pragma once

#include "app/page_opener.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"

namespace app {

class PoliticsPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OpenStartMenuPage();

    static void Describe(engine::TypeDescription<PoliticsPage>& d) {
        d.Field("policyAcceptButton", &PoliticsPage::_policyAcceptButton);
    }

  private:
    engine::Ref<engine::Button> _policyAcceptButton;
    // Not owned; null until Inject has run.
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
