#pragma once

#include <string>

namespace platform {
class Analytics;
class FileSystem;
class Paths;
}  // namespace platform

namespace app {

struct AddonData;

// What became of a removal.
enum class AddonRemoval {
    Removed,
    // Nothing was there: the entry was not installed (any more).
    AlreadyGone,
    // The entry's file key does not name a file inside the add-on folder, or a link is on the
    // way: nothing the app wrote.
    OutsideAddonFolder,
    // A folder or another non-file lies where the file would be.
    NotAFile,
    // The folder (or the medium) does not let the file go.
    AccessDenied,
    Failed,
};

// "Removed", "AlreadyGone", ... as the analytics event names it.
const char* AddonRemovalName(AddonRemoval removal);

// Deletes the file an install put in place for an entry, and nothing else: only a regular
// file at its FileKey inside the add-on folder of the data directory, reached without
// following a link. Each attempt is an analytics event "Addon removal" with the entry's key
// and the outcome. Main thread.
class AddonRemover {
  public:
    AddonRemover(const platform::Paths& paths, platform::FileSystem& fileSystem,
                 platform::Analytics* analytics = nullptr);

    AddonRemoval Remove(const AddonData& addon);

    // Empty when `fileKey` names a file inside the add-on folder, else why not.
    static std::string FileKeyProblem(const std::string& fileKey);

  private:
    AddonRemoval RemoveFile(const AddonData& addon);

    const platform::Paths& _paths;
    platform::FileSystem& _fileSystem;
    platform::Analytics* _analytics;
};

}  // namespace app
