#pragma once

#include "app/loading_bar.h"
#include "app/page_opener.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/task.h"
#include "engine/type_registry.h"

namespace app {

// The start-up page: hides the banner, waits half a second, then runs its loading bar and
// moves on to the start menu when the bar completes.
class StartLoadingPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    // The bar's completion callback.
    void OpenStartMenuPage();

    static void Describe(engine::TypeDescription<StartLoadingPage>& d) {
        d.Field("loadingBar", &StartLoadingPage::_loadingBar);
    }

  private:
    engine::Task<void> StartLoadingRoutine();

    engine::Ref<LoadingBar> _loadingBar;
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
