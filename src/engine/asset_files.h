#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset_source.h"

namespace engine {

// The one way the app reaches a packaged file by its path. A path under the root of a
// mounted source is served by that source; any other path is a file of this machine, read
// exactly as a plain file always was (the folder source), so the desktop's asset folder
// keeps its paths, errors and speed.

// Serves the paths under `source->Root()` while it lives. A later mount of the same root
// hides the earlier one until it ends.
class AssetMount {
  public:
    explicit AssetMount(std::shared_ptr<const AssetSource> source);
    ~AssetMount();
    AssetMount(const AssetMount&) = delete;
    AssetMount& operator=(const AssetMount&) = delete;

  private:
    std::shared_ptr<const AssetSource> source_;
};

// The mounted source serving `path` and the entry it names there; null for a plain file.
std::shared_ptr<const AssetSource> MountedSourceFor(const std::string& path, std::string& entry);

bool IsAssetFile(const std::string& path);
bool IsAssetFolder(const std::string& path);
// FileReadError as ReadRegularFile's.
std::string ReadAssetFile(const std::string& path, std::size_t maxBytes);
// FileReadError when it cannot be opened.
std::unique_ptr<AssetReader> OpenAssetFile(const std::string& path);
// The files under the folder and its sub-folders, relative to it, sorted.
std::vector<std::string> ListAssetFiles(const std::string& folder);
// The names directly inside the folder, files and folders alike, sorted.
std::vector<std::string> AssetFolderChildren(const std::string& folder);
// FileReadError when missing, AssetNotStoredError when compressed.
AssetRange StoredAssetRange(const std::string& path);

}  // namespace engine
