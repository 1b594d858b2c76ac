#pragma once

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/ui/ui_fwd.h"

namespace app {

// On a pop-up: the back key (Escape) does what its close button does instead of leaving the
// page under it.
class BackKeyClosesPopUp : public engine::Component {
  public:
    void OnCreate() override;

    // Clicks the close button of the newest such pop-up among `page`'s children that is not
    // closing yet; false when there is none, and the back key keeps its meaning.
    static bool CloseNewestIn(engine::SceneObject& page);

    static void Describe(engine::TypeDescription<BackKeyClosesPopUp>& d);

  private:
    engine::Ref<engine::Button> _closeButton;
    bool _closing = false;
};

}  // namespace app
