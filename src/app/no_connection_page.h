/*
 * Declares the offline page's component, which takes its one button from authored data and its
 * navigator from the container.
 */
#pragma once

#include "app/page_opener.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"

namespace app {

class NoConnectionPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OpenStartLoading();

    static void Describe(engine::TypeDescription<NoConnectionPage>& d) {
        d.Field("reloadButton", &NoConnectionPage::_reloadButton);
    }

  private:
    engine::Ref<engine::Button> _reloadButton;
    // Not owned; null until Inject has run.
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
