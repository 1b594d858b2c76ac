#pragma once

#include <string>

namespace engine {

class AssetLibrary;

// Base of authored records loaded from a JSON file {"type": "Name", ...fields}. One shared
// instance per file.
class DataAsset {
  public:
    virtual ~DataAsset() = default;
    // The asset path it was loaded from, e.g. "data/ads/general.json".
    const std::string& AssetPath() const { return assetPath_; }
    // Called once its fields are filled; throw to reject the data (reported as a
    // TemplateError naming the file).
    virtual void OnLoaded() {}

  private:
    friend class AssetLibrary;
    std::string assetPath_;
};

}  // namespace engine
