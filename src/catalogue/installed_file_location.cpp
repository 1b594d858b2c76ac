#include "catalogue/installed_file_location.h"

#include "common/wiring.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "settings/localized_text.h"

namespace app {

void InstalledFileLocation::Describe(engine::TypeDescription<InstalledFileLocation>& d) {
    d.Field("pathText", &InstalledFileLocation::_pathText)
        .Field("showInFolderButton", &InstalledFileLocation::_showInFolderButton)
        .Field("copyPathButton", &InstalledFileLocation::_copyPathButton)
        .Field("statusText", &InstalledFileLocation::_statusText);
}

void InstalledFileLocation::Inject(engine::Container& container) {
    _opener = container.TryResolve<platform::ContentOpener>();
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

engine::Task<void> InstalledFileLocation::ShowInFolderRoutine(std::string path) {
    const std::unique_ptr<platform::ContentOpening> opening = _opener->ShowInFolder(path);
    platform::ContentOpening* handOver = opening.get();
    co_await engine::WaitUntil(
        [handOver] { return handOver->State() != platform::ContentOpenState::InProgress; });
    if (opening->State() == platform::ContentOpenState::Opened) co_return;
    engine::Log::Error("Could not show the folder of " + path + ": " +
                       platform::ContentOpenStateName(opening->State()) + " " + opening->Error());
    if (IsLive()) Status("FolderFailed");
}

void InstalledFileLocation::CopyPath() {
    if (!_opener || _path.empty()) return;
    Status(_opener->CopyText(_path) ? "PathCopied" : "CopyFailed");
}

void InstalledFileLocation::Status(const char* key) {
    engine::SceneObject* status = _statusText.Get();
    if (!status) return;
    status->SetActive(true);
    if (auto* localized = status->GetComponent<LocalizedText>()) localized->SetKey(key);
}

}  // namespace app
