/*
 * Loads assets by relative path and keeps the results in caches, one per kind. A load looks in its
 * cache first, then checks the file, builds the object from the full path and stores it last, so a
 * load that throws leaves nothing cached and the next call tries again. Data assets take a longer
 * path: JSON text, a type found in the registry, compiled field setters, then OnLoaded. Cache keys
 * are the paths as written, so "a.png" and "./a.png" are separate entries.
 */
#include "engine/assets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/asset_files.h"
#include "engine/file_read.h"
#include "engine/json_read.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Builds the cache key from the path and all the cutting options. Defaults on "a.png" give
// "a.png|0:0,0,0,0|0.5,0.5|100|0,0,0,0"; the leading 0 or 1 keeps an absent rect apart from an
// explicit all-zero one.
std::string SpriteKey(const std::string& path, const SpriteOptions& o) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "|%d:%g,%g,%g,%g|%g,%g|%g|%g,%g,%g,%g", o.rect ? 1 : 0,
                  o.rect ? o.rect->x : 0.0f, o.rect ? o.rect->y : 0.0f, o.rect ? o.rect->w : 0.0f,
                  o.rect ? o.rect->h : 0.0f, o.pivot.x, o.pivot.y, o.pixelsPerUnit, o.border.x,
                  o.border.y, o.border.z, o.border.w);
    return path + buffer;
}

// Removes a path from the loading stack however the load ends.
struct LoadingGuard {
    std::vector<std::string>& stack;
    // Nested loads push and pop in pairs, so the last element here is the path this guard was made
    // for.
    ~LoadingGuard() { stack.pop_back(); }
};

}  // namespace

// The registry is kept by pointer and must outlive the library.
AssetLibrary::AssetLibrary(std::string root, const TypeRegistry& registry)
    : root_(std::move(root)), registry_(&registry) {}

AssetLibrary::~AssetLibrary() = default;

std::string AssetLibrary::FullPath(const std::string& assetPath) const {
    if (assetPath.empty()) throw ArgumentError("Empty asset path");
    const fs::path p(assetPath);
    if (p.is_absolute() || p.has_root_path()) {
        throw ArgumentError("Asset path '" + assetPath + "' must be relative");
    }
    // Compares whole path parts, so "a..b.png" is accepted, while "images/../a.png" is refused
    // even though it would end inside the folder. The file need not exist.
    for (const auto& part : p) {
        if (part == "..") {
            throw ArgumentError("Asset path '" + assetPath + "' must stay inside the asset folder");
        }
    }
    return (fs::path(root_) / p).string();
}

bool AssetLibrary::Exists(const std::string& assetPath) const {
    std::string full;
    try {
        full = FullPath(assetPath);
    } catch (const ArgumentError&) {
        // A path that FullPath refuses counts as not existing, so callers can probe with any
        // string. RequireFile builds on this and reports "../a.png" as a missing file.
        return false;
    }
    return IsAssetFile(full);
}

void AssetLibrary::RequireFile(const std::string& path) const {
    if (!Exists(path)) throw TemplateError(Shortened(path) + ": missing file");
}

std::string AssetLibrary::ReadText(const std::string& assetPath) const {
    RequireFile(assetPath);
    try {
        return ReadAssetFile(FullPath(assetPath), kMaxAuthoredFileBytes);
    } catch (const FileReadError& e) {
        // The file can still fail to read after the check above, for example when it exceeds the
        // size limit. The error is turned into a TemplateError so that callers handle one type for
        // bad authored files.
        throw TemplateError(Shortened(assetPath) + ": " + e.Problem());
    }
}

nlohmann::json AssetLibrary::ReadJson(const std::string& assetPath) const {
    const std::string text = ReadText(assetPath);
    try {
        return ReadJsonText(text,
                            JsonReadOptions{.allowComments = true, .refuseDuplicateKeys = true});
    } catch (const JsonReadError& e) {
        // A non-empty pointer gives the place inside the document, so it goes into the message
        // between the file and the problem.
        if (!e.Pointer().empty())
            throw TemplateError(assetPath + ": " + e.Pointer() + ": " + e.what());
        throw TemplateError(assetPath + ": invalid JSON: " + e.what());
    }
}

std::shared_ptr<Texture2D> AssetLibrary::LoadTexture(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    RequireFile(path);
    auto texture = std::make_shared<Texture2D>(FullPath(path));
    textures_.emplace(path, texture);
    return texture;
}

std::shared_ptr<Sprite> AssetLibrary::LoadSprite(const std::string& path,
                                                 const SpriteOptions& options) {
    const std::string key = SpriteKey(path, options);
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
    auto sprite = std::make_shared<Sprite>();
    // Sprites cut from the same image with different options share one texture through its own
    // cache.
    sprite->texture = LoadTexture(path);
    // Without a rect, a 64 x 32 texture gives {0, 0, 64, 32}; the texture must be loaded first
    // because its size is needed here.
    sprite->rect = options.rect ? *options.rect
                                : RectF{0, 0, static_cast<float>(sprite->texture->Width()),
                                        static_cast<float>(sprite->texture->Height())};
    sprite->pivot = options.pivot;
    sprite->pixelsPerUnit = options.pixelsPerUnit;
    sprite->border = options.border;
    sprites_.emplace(key, sprite);
    return sprite;
}

std::shared_ptr<Font> AssetLibrary::LoadFont(const std::string& path) {
    if (auto it = fonts_.find(path); it != fonts_.end()) return it->second;
    RequireFile(path);
    auto font = std::make_shared<Font>(FullPath(path));
    fonts_.emplace(path, font);
    return font;
}

std::shared_ptr<DataAsset> AssetLibrary::LoadDataAsset(const std::string& path) {
    if (auto it = dataAssets_.find(path); it != dataAssets_.end()) return it->second;
    // Finding the path among the unfinished loads means it refers back to itself. If a.json loads
    // b.json, which loads a.json again, the message ends in "a.json -> b.json -> a.json". The
    // cache cannot catch this, as an asset enters it only once complete.
    if (std::find(loadingDataAssets_.begin(), loadingDataAssets_.end(), path) !=
        loadingDataAssets_.end()) {
        std::string chain;
        for (const auto& p : loadingDataAssets_) chain += p + " -> ";
        throw TemplateError(path + ": cyclic data asset reference " + chain + path);
    }
    nlohmann::json doc = ReadJson(path);
    // Counted after ReadJson succeeds, so cached hits and files with invalid JSON do not add to
    // it.
    ++dataAssetParses_;
    loadingDataAssets_.push_back(path);
    // Declared straight after the push, so the path leaves the stack on success and on any throw
    // below.
    LoadingGuard guard{loadingDataAssets_};

    ParseContext context(path, *this, nullptr);
    context.ExpectObject(doc, "a data asset object {\"type\": ...}");
    auto typeIt = doc.find("type");
    // The code below dereferences typeIt, so it relies on Fail not returning.
    if (typeIt == doc.end()) context.Fail("a data asset needs a \"type\"");
    const DataAssetType* type = nullptr;
    {
        ParseContext::Scope scope(context, "type");
        const std::string name = context.ParseString(*typeIt);
        type = registry_->FindDataAsset(name);
        if (!type) {
            std::string known;
            for (const auto& n : registry_->DataAssetNames())
                known += (known.empty() ? "" : ", ") + n;
            context.Fail("unknown data asset type '" + name + "'" +
                         (known.empty() ? "" : " (registered: " + known + ")"));
        }
    }
    std::shared_ptr<DataAsset> asset = type->create();
    // Set before OnLoaded, which can then rely on the path.
    asset->assetPath_ = path;
    // All fields are compiled before the first is applied, so an error found while compiling
    // leaves no half-filled asset. "type" is passed separately because it was read above to choose
    // the type.
    const std::vector<FieldApply> fields =
        context.CompileFields(doc, type->fields, type->name, {"type"});
    const ApplyContext apply;
    // The setters work on an untyped pointer, so the type's own function supplies the address they
    // expect.
    void* target = type->target(asset.get());
    for (const auto& f : fields) f(target, apply);
    try {
        asset->OnLoaded();
    } catch (const TemplateError&) {
        // Rethrown as it is, so the clause below does not prefix the path to a message that is
        // already a TemplateError.
        throw;
    } catch (const std::exception& e) {
        throw TemplateError(path + ": " + DescribeError(e));
    }
    // Stored only after OnLoaded has succeeded, so later callers get a finished asset.
    dataAssets_.emplace(path, asset);
    return asset;
}

bool AssetLibrary::HasLoader(std::type_index type) const {
    return loaders_.count(type) || registry_->FindAssetLoader(type);
}

std::shared_ptr<void> AssetLibrary::LoadCustom(std::type_index type, const std::string& path) {
    // The type is part of the key because one file may be loaded as two different types, each with
    // its own result.
    const auto key = std::make_pair(type, path);
    if (auto it = custom_.find(key); it != custom_.end()) return it->second;
    const AssetLoadFunction* load = nullptr;
    // A loader registered on this library takes precedence over the registry's for the same type.
    if (auto it = loaders_.find(type); it != loaders_.end()) {
        load = &it->second;
    } else if (const AssetLoader* loader = registry_->FindAssetLoader(type)) {
        load = &loader->load;
    }
    // Checked before the file, so an unsupported type is reported as such even when the file is
    // missing too.
    if (!load)
        throw TemplateError(path + ": no asset loader is registered for " +
                            registry_->NameOf(type));
    RequireFile(path);
    auto asset = (*load)(FullPath(path));
    // A null result is returned but not cached, so the next call runs the loader again.
    if (asset) custom_.emplace(key, asset);
    return asset;
}

}  // namespace engine
