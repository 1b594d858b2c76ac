/*
 * Declares a page component that holds one authored button reference and a raw navigator pointer,
 * which is null until something sets it after construction.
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

class StartMenuPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OpenAddonsPage();

    static void Describe(engine::TypeDescription<StartMenuPage>& d);

  private:
    engine::Ref<engine::Button> _openAddonsButton;
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
