/*
 * Deletes an add-on's file, but only inside the add-on folder, and turns each way it can end into
 * an AddonRemoval. Remove wraps RemoveFile and sends the outcome to analytics when there are any.
 * RemoveFile checks the file key before it touches the disk, then lets the file system delete
 * below the data directory and translates its answer or exception.
 */
#include "catalogue/addon_remover.h"

#include <exception>

#include "catalogue/addon_data.h"
#include "catalogue/site_catalogue.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "platform/analytics.h"
#include "platform/files/file_system.h"
#include "platform/paths.h"

namespace app {

const char* AddonRemovalName(AddonRemoval removal) {
    switch (removal) {
        case AddonRemoval::Removed:
            return "Removed";
        case AddonRemoval::AlreadyGone:
            return "AlreadyGone";
        case AddonRemoval::OutsideAddonFolder:
            return "OutsideAddonFolder";
        case AddonRemoval::NotAFile:
            return "NotAFile";
        case AddonRemoval::AccessDenied:
            return "AccessDenied";
        case AddonRemoval::Failed:
            break;
    }
    return "Failed";
}

AddonRemover::AddonRemover(const platform::Paths& paths, platform::FileSystem& fileSystem,
                           platform::Analytics* analytics)
    : _paths(paths), _fileSystem(fileSystem), _analytics(analytics) {}

std::string AddonRemover::FileKeyProblem(const std::string& fileKey) {
    // The installer's own rule first, then the folder every install goes into.
    if (auto problem = app::FileKeyProblem(fileKey); !problem.empty()) return problem;
    const std::string folder = std::string(kSiteAddonFolder) + "/";
    // The folder ends in a slash, so a sibling whose name merely starts the same does not match.
    // The prefix alone would still accept a key that climbs out again with "..", hence the second
    // test.
    if (fileKey.rfind(folder, 0) != 0 || !platform::IsPlainRelativePath(fileKey)) {
        return "The file key '" + fileKey + "' is not inside the add-on folder '" + folder + "'";
    }
    return {};
}

AddonRemoval AddonRemover::Remove(const AddonData& addon) {
    const AddonRemoval outcome = RemoveFile(addon);
    if (_analytics) {
        // Refusals and failures are logged as events too, not just deletions.
        _analytics->LogEvent("Addon removal",
                             {{"Addon", addon.Key}, {"Outcome", AddonRemovalName(outcome)}});
    }
    return outcome;
}

AddonRemoval AddonRemover::RemoveFile(const AddonData& addon) {
    // A non-empty problem text means refusal; an empty one lets the key through.
    if (auto problem = FileKeyProblem(addon.FileKey); !problem.empty()) {
        engine::Log::Error("Not removing " + addon.Key + ": " + problem);
        return AddonRemoval::OutsideAddonFolder;
    }
    try {
        // From the data directory down: the add-on folder itself must not be a link either.
        switch (_fileSystem.DeleteFileBelow(_paths.DataDir(), addon.FileKey)) {
            case platform::FileBelow::Deleted:
                engine::Log::Info("Removed " + addon.FileKey);
                return AddonRemoval::Removed;
            // Nothing to delete is an outcome of its own, not an error, and is not logged here.
            case platform::FileBelow::Missing:
                return AddonRemoval::AlreadyGone;
            case platform::FileBelow::Link:
                engine::Log::Error("Not removing " + addon.FileKey + ": a link is on its way");
                return AddonRemoval::OutsideAddonFolder;
            case platform::FileBelow::NotAFile:
                engine::Log::Error("Not removing " + addon.FileKey + ": it is not a file");
                return AddonRemoval::NotAFile;
        }
    } catch (const engine::AccessDeniedError& e) {
        // Handlers are tried in order, so this narrower one has to stand before the general one to
        // keep its own outcome.
        engine::Log::Error("Cannot remove " + addon.FileKey + ": " + e.what());
        return AddonRemoval::AccessDenied;
    } catch (const std::exception& e) {
        // Falls through to Failed below, so a standard exception does not keep Remove from sending
        // its event.
        engine::Log::Error("Cannot remove " + addon.FileKey + ": " + e.what());
    }
    return AddonRemoval::Failed;
}

}  // namespace app
