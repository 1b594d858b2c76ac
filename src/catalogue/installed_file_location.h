#pragma once

#include <memory>
#include <string>

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/task.h"
#include "engine/ui/ui_fwd.h"
#include "platform/content_opener.h"
#include "platform/toast_notice.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Where the installed file lies, with "Show in folder" and "Copy path", on a desktop (where
// a content opener is bound); on the phone it stays hidden. Each action's outcome goes to the
// toast.
class InstalledFileLocation : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;

    // Shows the area for the file at `path`.
    void Show(const std::string& path);
    void ShowInFolder();
    void CopyPath();

    static void Describe(engine::TypeDescription<InstalledFileLocation>& d);

  private:
    engine::Task<void> ShowInFolderRoutine(std::string path);

    engine::Ref<engine::Text> _pathText;
    engine::Ref<engine::Button> _showInFolderButton;
    engine::Ref<engine::Button> _copyPathButton;
    platform::ToastNotice _toast;
    platform::ContentOpener* _opener = nullptr;
    std::string _path;
};

}  // namespace app
