#pragma once

#include <vector>

#include "catalogue/addon_remover.h"
#include "engine/describe.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/template_ref.h"
#include "engine/ui/ui_fwd.h"
#include "platform/toast_notice.h"

namespace engine {
class Container;
}  // namespace engine

namespace platform {
class Analytics;
class FileSystem;
class Paths;
class Localization;
}  // namespace platform

namespace app {

// The remove button of a page that shows an installed entry: it stands while the page's open
// button does, asks in a pop-up, then deletes the entry's file (AddonRemover) and says on the
// page what came of it. When nothing is installed afterwards (removed, or found gone) the page
// takes its not-installed look at once (the objects to hide and to show, and the page's
// AddonInstallStateView when it has one); a failure that leaves the file changes nothing else.
class AddonRemoveView : public engine::Component {
  public:
    // Entries of the table "AddonPages".
    static const char* MessageKey(AddonRemoval removal);

    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OnFrame() override;
    // Idle while the remove button already follows the open button.
    bool IsIdle() const override;

    // One more pop-up, as the last child of the page.
    void ShowPopUp();
    // What the pop-up's confirmation does: the file goes, the page shows the outcome.
    AddonRemoval RemoveNow();

    static void Describe(engine::TypeDescription<AddonRemoveView>& d);

  private:
    // `stillInstalled`: the entry's file is still at its place afterwards.
    void ShowOutcome(AddonRemoval removal, bool stillInstalled);
    void ShowMessage(AddonRemoval removal);
    bool FollowedShown() const;
    // Shows or hides the remove button, and makes room for it beside the title.
    void ShowRemoveButton(bool shown);

    engine::Ref<engine::Button> _removeButton;
    engine::Ref<engine::SceneObject> _followButton;
    // Optional: the text beside the button, whose right edge gives way while it shows.
    engine::Ref<engine::RectTransform> _titleRect;
    float _titleGap = 24;
    bool _titleNarrowed = false;
    engine::TemplateRef _popUpTemplate;
    // Optional: a Text with a LocalizedText of "AddonPages", and the line it stands in for.
    engine::Ref<engine::SceneObject> _messageText;
    engine::Ref<engine::SceneObject> _replacedText;
    std::vector<engine::Ref<engine::SceneObject>> _hideWhenRemoved;
    std::vector<engine::Ref<engine::SceneObject>> _showWhenRemoved;
    engine::Color _noteColor{0.655f, 0.702f, 0.769f, 1.0f};
    engine::Color _successColor{0.184f, 0.659f, 0.4f, 1.0f};
    engine::Color _failureColor{0.941f, 0.455f, 0.439f, 1.0f};

    engine::Container* _container = nullptr;
    platform::Paths* _paths = nullptr;
    platform::FileSystem* _fileSystem = nullptr;
    platform::Analytics* _analytics = nullptr;
    platform::Localization* _localization = nullptr;
    platform::ToastNotice _toast;
};

}  // namespace app
