#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render.h"
#include "engine/type_registry.h"

namespace engine {

class TemplateLibrary;

// How a sprite is cut from its image.
struct SpriteOptions {
    std::optional<RectF> rect;  // the whole texture when absent
    glm::vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    glm::vec4 border{0.0f};  // left, bottom, right, top in pixels
};

// The shipped asset folder: images, fonts, data assets and anything with a registered
// loader, each made once per path and shared. Paths are relative to the folder
// ("images/icon.png"); absolute paths and ".." are refused. Main thread only.
class AssetLibrary {
  public:
    AssetLibrary(std::string root, const TypeRegistry& registry);
    ~AssetLibrary();
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    const std::string& Root() const { return root_; }
    const TypeRegistry& Registry() const { return *registry_; }
    // The templates of this folder, when a TemplateLibrary is attached.
    TemplateLibrary* Templates() const { return templates_; }

    // Absolute path of an asset path; ArgumentError when it is absolute, empty or uses "..".
    std::string FullPath(const std::string& assetPath) const;
    bool Exists(const std::string& assetPath) const;
    // TemplateError "<path>: missing file" when absent.
    std::string ReadText(const std::string& assetPath) const;
    // JSON with comments allowed; TemplateError naming the file when it is not valid JSON.
    nlohmann::json ReadJson(const std::string& assetPath) const;

    std::shared_ptr<Texture2D> LoadTexture(const std::string& path);
    // Whole image, pivot at the centre, 100 pixels per unit unless `options` say otherwise.
    std::shared_ptr<Sprite> LoadSprite(const std::string& path, const SpriteOptions& options = {});
    std::shared_ptr<Font> LoadFont(const std::string& path);

    // A data asset file; the same instance for the same path. TemplateError on bad data.
    std::shared_ptr<DataAsset> LoadDataAsset(const std::string& path);
    template <class T>
    std::shared_ptr<T> LoadData(const std::string& path) {
        auto asset = LoadDataAsset(path);
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed) {
            const DataAsset& actual = *asset;
            throw TemplateError(path + ": is a " + registry_->NameOf(typeid(actual)) +
                                ", expected " + registry_->NameOf(typeid(T)));
        }
        return typed;
    }
    // Data asset files being loaded, outermost first (for cycle reports).
    const std::vector<std::string>& LoadingDataAssets() const { return loadingDataAssets_; }
    // Number of data asset files parsed so far.
    std::size_t DataAssetParses() const { return dataAssetParses_; }

    // A loader for asset fields of type std::shared_ptr<T>, for this library only (loaders
    // registered in the TypeRegistry serve every library, asset validation included).
    template <class T>
    void RegisterLoader(std::function<std::shared_ptr<T>(const std::string& fullPath)> load) {
        loaders_[typeid(T)] = [load = std::move(load)](const std::string& p) {
            return std::static_pointer_cast<void>(load(p));
        };
    }
    template <class T>
    std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadCustom(typeid(T), path));
    }
    std::shared_ptr<void> LoadCustom(std::type_index type, const std::string& path);
    bool HasLoader(std::type_index type) const;

  private:
    friend class TemplateLibrary;
    void RequireFile(const std::string& path) const;

    std::string root_;
    const TypeRegistry* registry_;
    TemplateLibrary* templates_ = nullptr;
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures_;
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
    std::unordered_map<std::string, std::shared_ptr<Font>> fonts_;
    std::unordered_map<std::string, std::shared_ptr<DataAsset>> dataAssets_;
    std::vector<std::string> loadingDataAssets_;
    std::unordered_map<std::type_index, AssetLoadFunction> loaders_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> custom_;
    std::size_t dataAssetParses_ = 0;
};

}  // namespace engine
