#pragma once

#include "engine/scene.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

class PageOpener;

// The phone's back key (Escape): an interstitial request, then the navigator's backward step.
class AndroidBackButtonHandler : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnFrame() override;
    // Only the back key matters, and a key press wakes the frame loop.
    bool IsIdle() const override { return true; }

  private:
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
