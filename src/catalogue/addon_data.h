#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/data_asset.h"
#include "engine/describe.h"
#include "engine/render.h"

namespace engine {
class AssetLibrary;
}

namespace app {

// One catalogue entry.
struct AddonData {
    std::string Key;
    std::string Versions;
    std::shared_ptr<engine::Sprite> Icon;
    std::vector<std::shared_ptr<engine::Sprite>> Screenshots;
    std::string FileKey;
    // What the add-on file must be: lowercase hex SHA-256 and size in bytes. An entry of an
    // older catalogue has neither (empty, -1): its file is installed unchecked.
    std::string Sha256;
    std::int64_t Size = -1;

    bool HasChecksum() const { return !Sha256.empty(); }

    static void Describe(engine::TypeDescription<AddonData>& d);
};

// The largest add-on file an entry may announce.
inline constexpr std::int64_t kMaxAddonFileBytes = std::int64_t{4} << 30;

// The whole catalogue in display order. An entry that cannot be used is left out, with one
// error line naming it and its field: one bad entry must not hide the others.
class AddonDataList : public engine::DataAsset {
  public:
    std::vector<AddonData> Addons;
    // "<file>: /Addons/<i>/<field> (entry '<Key>'): <problem>" for every entry left out.
    std::vector<std::string> SkippedEntries;

    // The entry at `index`, sharing the list's lifetime.
    static std::shared_ptr<const AddonData> Entry(const std::shared_ptr<const AddonDataList>& list,
                                                  std::size_t index);

    // A catalogue from an "Addons" list read elsewhere (a downloaded catalogue), checked as the
    // packaged one is, its images read through `assets`; `file` names it in messages.
    // TemplateError when the list itself is unusable.
    static std::shared_ptr<AddonDataList> FromJson(const nlohmann::json& addons,
                                                   engine::AssetLibrary& assets,
                                                   const std::string& file);

    static void Describe(engine::TypeDescription<AddonDataList>& d);
};

// Empty when `fileKey` is a plain relative file path inside the data directory, else the problem.
std::string FileKeyProblem(const std::string& fileKey);

// Localisation key scheme.
inline constexpr const char* kAddonDataTable = "AddonDataTable";
inline constexpr const char* kChoosenAddonPopUpTable = "ChoosenAddonPopUp";
inline constexpr const char* kAddonMoreInfoPageTable = "AddonMoreInfoPage";
inline std::string NameKey(const AddonData& a) {
    return a.Key + "Name";
}
inline std::string DescriptionKey(const AddonData& a) {
    return a.Key + "Description";
}

// The entry the user chose most recently; process-wide.
class CurrentAddonContainer {
  public:
    static std::shared_ptr<const AddonData> CurrentAddon() { return current_; }
    // A write of none is ignored: the previous entry stays.
    static void SetCurrentAddon(std::shared_ptr<const AddonData> addon) {
        if (addon) current_ = std::move(addon);
    }
    static void ResetForTests() { current_.reset(); }

  private:
    static inline std::shared_ptr<const AddonData> current_;
};

// Absolute path of the add-on file installed most recently; process-wide.
class CurrentAddonPathToFileContainer {
  public:
    static const std::string& PathToFile() { return path_; }
    static bool HasPath() { return !path_.empty(); }
    // A write of the empty text is ignored.
    static void SetPathToFile(const std::string& path) {
        if (!path.empty()) path_ = path;
    }
    static void ResetForTests() { path_.clear(); }

  private:
    static inline std::string path_;
};

void RegisterCatalogueModelTypes(engine::TypeRegistry& registry);

}  // namespace app
