#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "catalogue/addon_installer_error_state.h"
#include "catalogue/installed_file_location.h"
#include "catalogue/installer_file_loader.h"
#include "engine/cancellation.h"
#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/task.h"
#include "loading/load_result.h"
#include "loading/loading_services.h"
#include "platform/localization.h"
#include "platform/reachability.h"

namespace engine {
class Container;
}  // namespace engine

namespace platform {
class Analytics;
}  // namespace platform

namespace app {

class InstalledAddonIndex;
class LoadingBar;
struct AddonData;

// Copies the chosen entry's file into the data directory, runs the bar, then shows the open
// button on success. A failed copy (or a loader that breaks) shows the error look naming
// what failed in the frame it is known, without running the bar. Without any network it
// shows its error state instead and copies nothing. An add-on that is already installed
// shows the installed look at once: the bar done, without its run.
//
// Closing the page while the copy runs cancels the copy (no partial file stays) and ends
// the routine quietly; a copy that had already succeeded still stores its path, since the
// file is complete. After the copy the routine never touches the page once it is gone.
//
// An installed add-on whose file differs from the catalogue's is updated: the new file is
// written beside the old one, checked, and swapped in with one rename, so the old copy stays
// usable until then and a failed update leaves it as it was. The page's words say "update".
class AddonInstallerPage : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnFirstFrame() override;
    void OnDestroy() override;

    // Starts the install routine and returns at once.
    void Install();
    // The installed look; nothing once the page is gone.
    void CompleteInstall();
    // True while the page updates an installed file rather than installing a new one.
    bool IsUpdate() const { return _update; }

    static void Describe(engine::TypeDescription<AddonInstallerPage>& d);

  private:
    engine::Task<void> InstallRoutine();
    void ShowFailure(LoadResult result);
    std::unique_ptr<IFileLoader> CreateLoader(const AddonData& addon) const;
    // "1.2 MB of 4.5 MB" on the downloading text while the loader knows the sizes.
    void ShowBytes(const IFileLoader& loader);
    // The size in the user's words: "840 KB", "4.5 MB".
    std::string SizeText(std::uint64_t bytes) const;
    // The update's words in place of the install's.
    void ShowUpdateWords();

    engine::Ref<LoadingBar> _loadingBar;
    engine::Ref<engine::SceneObject> _openAddonButton;
    engine::Ref<engine::SceneObject> _downloadingText;
    engine::Ref<engine::SceneObject> _installedText;
    engine::Ref<AddonInstallerErrorState> _errorState;
    // Optional: where the installed file lies (desktop).
    engine::Ref<InstalledFileLocation> _fileLocation;
    // Optional: texts (LocalizedText of "AddonPages") that read otherwise for an update.
    engine::Ref<engine::SceneObject> _failedHeading;
    engine::Ref<engine::SceneObject> _retryLabel;
    std::string _updatingKey = "Updating";
    std::string _updatedKey = "Updated";
    std::string _updateFailedKey = "UpdateFailedHeading";
    std::string _retryUpdateKey = "Update";

    engine::CancellationSource _cancellationTokenSource;
    platform::Reachability* _reachability = nullptr;
    LoadingServices _loadingServices;
    const AddonFileLoaderFactory* _loaderFactory = nullptr;
    // Where the site of the list on screen is found when an install starts.
    engine::Container* _container = nullptr;
    platform::Localization* _localization = nullptr;
    InstalledAddonIndex* _index = nullptr;
    platform::Analytics* _analytics = nullptr;
    bool _showsBytes = false;
    bool _update = false;
};

}  // namespace app
