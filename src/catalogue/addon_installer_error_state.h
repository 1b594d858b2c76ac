#pragma once

#include "app/loading_bar.h"
#include "app/page_opener.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

namespace app {

// The installer page's no-network look, with a retry that opens a fresh installer page.
class AddonInstallerErrorState : public engine::Component {
  public:
    void Inject(engine::Container& container) override;

    void SetState();

    static void Describe(engine::TypeDescription<AddonInstallerErrorState>& d) {
        d.Field("errorText", &AddonInstallerErrorState::_errorText)
            .Field("noConnectionButton", &AddonInstallerErrorState::_noConnectionButton)
            .Field("retryButton", &AddonInstallerErrorState::_retryButton)
            .Field("loadingBar", &AddonInstallerErrorState::_loadingBar);
    }

  private:
    engine::Ref<engine::SceneObject> _errorText;
    engine::Ref<engine::SceneObject> _noConnectionButton;
    engine::Ref<engine::Button> _retryButton;
    engine::Ref<LoadingBar> _loadingBar;
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
