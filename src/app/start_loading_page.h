#pragma once

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/task.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

class LoadingBar;
class PageOpener;

// The start-up page: hides the banner, waits half a second, then runs its loading bar and
// moves on to the start menu when the bar completes.
class StartLoadingPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    // The bar's completion callback.
    void OpenStartMenuPage();

    static void Describe(engine::TypeDescription<StartLoadingPage>& d);

  private:
    engine::Task<void> StartLoadingRoutine();

    engine::Ref<LoadingBar> _loadingBar;
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
