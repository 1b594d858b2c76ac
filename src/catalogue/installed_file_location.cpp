/*
 * Shows an installed file's path and offers two actions on it, opening its folder and copying the
 * path. Show stores the path and activates the object; both actions do nothing until it has, or
 * when Inject found no content opener. Opening a folder may take a while, so it runs as a
 * coroutine that polls the opener's state.
 */
#include "catalogue/installed_file_location.h"

#include "common/wiring.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace app {

void InstalledFileLocation::Describe(engine::TypeDescription<InstalledFileLocation>& d) {
    d.Field("pathText", &InstalledFileLocation::_pathText)
        .Field("showInFolderButton", &InstalledFileLocation::_showInFolderButton)
        .Field("copyPathButton", &InstalledFileLocation::_copyPathButton);
}

void InstalledFileLocation::Inject(engine::Container& container) {
    // May be null, and each method that would use it checks first.
    _opener = container.TryResolve<platform::ContentOpener>();
    _toast = platform::ToastNotice(container);
}

void InstalledFileLocation::OnCreate() {
    Wire(_showInFolderButton, "InstalledFileLocation.showInFolderButton",
         [this] { ShowInFolder(); });
    Wire(_copyPathButton, "InstalledFileLocation.copyPathButton", [this] { CopyPath(); });
}

void InstalledFileLocation::Show(const std::string& path) {
    if (!_opener || path.empty()) return;
    _path = path;
    if (auto* text = _pathText.Get()) text->SetText(path);
    Object().SetActive(true);
}

void InstalledFileLocation::ShowInFolder() {
    if (!_opener || _path.empty()) return;
    ShowInFolderRoutine(_path).Forget();
}

// The path is taken by value: the coroutine keeps its own copy across the wait, even if Show sets
// another meanwhile.
engine::Task<void> InstalledFileLocation::ShowInFolderRoutine(std::string path) {
    const std::unique_ptr<platform::ContentOpening> opening = _opener->ShowInFolder(path);
    platform::ContentOpening* handOver = opening.get();
    co_await engine::WaitUntil(
        [handOver] { return handOver->State() != platform::ContentOpenState::InProgress; });
    if (opening->State() == platform::ContentOpenState::Opened) co_return;
    engine::Log::Error("Could not show the folder of " + path + ": " +
                       platform::ContentOpenStateName(opening->State()) + " " + opening->Error());
    // The component may have been destroyed during the wait, so its toast is used only while it is
    // live. The log line above needs no member.
    if (IsLive()) _toast.Show("FolderFailed");
}

void InstalledFileLocation::CopyPath() {
    if (!_opener || _path.empty()) return;
    _toast.Show(_opener->CopyText(_path) ? "PathCopied" : "CopyFailed");
}

}  // namespace app
