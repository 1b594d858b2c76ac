/*
 * Declares a page component whose reload button asks the navigator for StartLoading again, subject
 * to its connection check.
 */
#pragma once

#include "engine/describe.h"
#include "engine/scene.h"

namespace engine {
class Button;
class Container;
}  // namespace engine

namespace app {

class PageOpener;

class NoConnectionPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OpenStartLoading();

    static void Describe(engine::TypeDescription<NoConnectionPage>& d);

  private:
    engine::Ref<engine::Button> _reloadButton;
    // Not owned, and null until Inject has run.
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
