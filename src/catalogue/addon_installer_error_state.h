#pragma once

#include "engine/describe.h"
#include "engine/scene.h"
#include "loading/load_result.h"

namespace engine {
class Button;
class Container;
class Text;
}  // namespace engine

namespace app {

class LoadingBar;
class PageOpener;

// The installer page's error look, all of it in the frame it is asked for: the bar's error
// state, the page's icon in the error colour, a heading that says the install failed, what
// went wrong in the user's words, and a retry that opens a fresh installer page. Without
// network it also offers the connection help; after a failed copy it names what failed
// instead. Where a retry cannot help (the packaged file is missing) it offers the way back
// to the list in its place.
class AddonInstallerErrorState : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;

    // The look without network.
    void SetState();
    // The look for a copy that ended with `result` (anything but Success).
    void ShowFailure(LoadResult result);
    // The message (an entry of the table "AddonPages") for a copy's result.
    static const char* FailureMessageKey(LoadResult result);
    // Whether another try can end otherwise; if not, the look offers the list instead.
    static bool RetryCanHelp(LoadResult result);

    static void Describe(engine::TypeDescription<AddonInstallerErrorState>& d);

  private:
    void ShowLook(LoadResult result);

    // Optional: the heading in the place of the page's progress heading.
    engine::Ref<engine::SceneObject> _headingText;
    engine::Ref<engine::SceneObject> _errorText;
    engine::Ref<engine::SceneObject> _noConnectionButton;
    engine::Ref<engine::Button> _retryButton;
    engine::Ref<engine::Button> _backToListButton;
    engine::Ref<LoadingBar> _loadingBar;
    // Optional: the page's icon, given the bar's error colour.
    engine::Ref<engine::Text> _icon;
    PageOpener* _pageOpener = nullptr;
};

}  // namespace app
