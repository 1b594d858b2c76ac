#pragma once

#include <string>

#include "engine/asset_source.h"

namespace engine {

// The asset files of a folder of this machine (the desktop's asset folder). An empty root
// serves any path as given.
class FolderAssetSource : public AssetSource {
  public:
    explicit FolderAssetSource(std::string root);

    const std::string& Root() const override { return root_; }
    bool IsFile(const std::string& entry) const override;
    bool IsFolder(const std::string& entry) const override;
    std::string Read(const std::string& entry, std::size_t maxBytes) const override;
    std::unique_ptr<AssetReader> Open(const std::string& entry) const override;
    std::vector<std::string> List(const std::string& folder) const override;
    std::vector<std::string> Children(const std::string& folder) const override;
    AssetRange StoredRange(const std::string& entry) const override;

  private:
    std::string PathOf(const std::string& entry) const;

    std::string root_;
};

}  // namespace engine
