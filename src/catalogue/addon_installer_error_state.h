#pragma once

#include "engine/describe.h"
#include "engine/scene.h"
#include "loading/load_result.h"

namespace engine {
class Button;
class Container;
}  // namespace engine

namespace app {

class LoadingBar;
class PageOpener;

// The installer page's error look: the bar's error state, what went wrong in the user's
// words, and a retry that opens a fresh installer page. Without network it also offers the
// connection help; after a failed copy it names what failed instead.
class AddonInstallerErrorState : public engine::Component {
  public:
    void Inject(engine::Container& container) override;

    void SetState();
    // The look for a copy that ended with `result` (anything but Success).
    void ShowFailure(LoadResult result);
    // The message (an entry of the table "AddonPages") for a copy's result.
    static const char* FailureMessageKey(LoadResult result);

    static void Describe(engine::TypeDescription<AddonInstallerErrorState>& d);

  private:
    void ShowLook(bool offerConnectionHelp);

    engine::Ref<engine::SceneObject> _errorText;
    engine::Ref<engine::SceneObject> _noConnectionButton;
    engine::Ref<engine::Button> _retryButton;
    engine::Ref<LoadingBar> _loadingBar;
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
