#pragma once

#include "engine/describe.h"
#include "engine/scene.h"

namespace engine {
class Button;
class Container;
}  // namespace engine

namespace app {

class PageOpener;

class PoliticsPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OpenStartMenuPage();

    static void Describe(engine::TypeDescription<PoliticsPage>& d);

  private:
    engine::Ref<engine::Button> _policyAcceptButton;
    // Not owned; null until Inject has run.
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
