#pragma once

#include <string>

#include "engine/asset_source.h"

struct AAssetManager;

namespace platform {

// The phone's packaged asset folder through the platform's asset manager. Its root is a
// path of no file ("<root>/<entry>"), mounted for the run like a package on the desktop.
// The asset manager lists the files of one folder and no sub-folders, so List and Children
// name a folder's own files only (the asset check, which walks the tree, runs on the desktop).
class AndroidAssetSource : public engine::AssetSource {
  public:
    AndroidAssetSource(AAssetManager* manager, std::string root);

    const std::string& Root() const override { return root_; }
    bool IsFile(const std::string& entry) const override;
    bool IsFolder(const std::string& entry) const override;
    std::string Read(const std::string& entry, std::size_t maxBytes) const override;
    std::unique_ptr<engine::AssetReader> Open(const std::string& entry) const override;
    std::vector<std::string> List(const std::string& folder) const override;
    std::vector<std::string> Children(const std::string& folder) const override;
    engine::AssetRange StoredRange(const std::string& entry) const override;

  private:
    std::string PathOf(const std::string& entry) const;

    AAssetManager* manager_;
    std::string root_;
};

}  // namespace platform
