#include "catalogue/catalogue_check.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "catalogue/addon_data.h"
#include "engine/asset_files.h"
#include "engine/assets.h"
#include "engine/errors.h"
#include "platform/desktop/desktop_localization.h"

namespace app {

namespace fs = std::filesystem;

namespace {

struct Message {
    const char* table;
    const char* key;
};
// The two messages formatted with the chosen entry's name.
constexpr Message kNamedMessages[] = {{kChoosenAddonPopUpTable, "ChoosenAddon"},
                                      {kAddonMoreInfoPageTable, "DoYouWantInstall"}};

// The tests run from the sprite to its texture to the size, because each one needs the one before
// it to hold; a texture with a zero side counts as unreadable.
bool Readable(const std::shared_ptr<engine::Sprite>& sprite) {
    return sprite && sprite->texture && sprite->texture->Width() > 0 &&
           sprite->texture->Height() > 0;
}

// Places count from zero: a bad third screenshot of the second loaded entry is reported under
// "/Addons/1/Screenshots/2", followed by the entry's Key.
void CheckEntries(engine::AssetLibrary& assets, const std::string& file, const AddonDataList& list,
                  std::vector<std::string>& problems) {
    for (std::size_t i = 0; i < list.Addons.size(); ++i) {
        const AddonData& a = list.Addons[i];
        const std::string where = file + ": /Addons/" + std::to_string(i);
        const std::string entry = " (entry '" + a.Key + "')";
        if (!assets.Exists(a.FileKey)) {
            problems.push_back(where + "/FileKey" + entry + ": no packaged file '" + a.FileKey +
                               "'");
        }
        if (!Readable(a.Icon)) problems.push_back(where + "/Icon" + entry + ": unreadable image");
        for (std::size_t s = 0; s < a.Screenshots.size(); ++s) {
            if (!Readable(a.Screenshots[s])) {
                problems.push_back(where + "/Screenshots/" + std::to_string(s) + entry +
                                   ": unreadable image");
            }
        }
    }
}

void CheckStrings(const fs::path& stringsDir, const std::string& file, const AddonDataList& list,
                  std::vector<std::string>& problems) {
    if (!engine::IsAssetFolder(stringsDir.string())) return;  // reported by the strings check
    std::vector<fs::path> locales;
    for (const auto& child : engine::AssetFolderChildren(stringsDir.string())) {
        if (fs::path(child).extension() == ".json") locales.push_back(stringsDir / child);
    }
    std::sort(locales.begin(), locales.end());
    for (const auto& path : locales) {
        const std::string name = "strings/" + path.filename().string();
        platform::StringTables tables;
        try {
            tables = platform::LoadStringTables(path.string());
        } catch (const engine::Error&) {
            continue;  // reported by the strings check
        }
        auto has = [&](const std::string& table, const std::string& key) -> const std::string* {
            auto t = tables.find(table);
            if (t == tables.end()) return nullptr;
            auto k = t->second.find(key);
            return k == t->second.end() ? nullptr : &k->second;
        };
        for (const AddonData& a : list.Addons) {
            for (const char* suffix : {"Name", "Description"}) {
                const std::string key = a.Key + suffix;
                if (!has(kAddonDataTable, key)) {
                    problems.push_back(name + ": /" + std::string(kAddonDataTable) + "/" + key +
                                       ": missing for catalogue entry '" + a.Key + "' of " + file);
                }
            }
        }
        for (const auto& m : kNamedMessages) {
            const std::string* text = has(m.table, m.key);
            const std::string pointer = name + ": /" + m.table + "/" + m.key;
            if (!text) {
                problems.push_back(pointer + ": missing message");
            } else if (text->find("{addonName}") == std::string::npos) {
                problems.push_back(pointer + ": the message does not use {addonName}");
            } else if (!platform::DesktopLocalization::Format(*text, path.stem().string(),
                                                              {{"addonName", "x"}})) {
                problems.push_back(pointer + ": not a valid message pattern");
            }
        }
    }
}

}  // namespace

std::vector<std::pair<std::string, nlohmann::json>> ReadCatalogueFiles(
    const engine::AssetLibrary& assets) {
    std::vector<std::pair<std::string, nlohmann::json>> out;
    const fs::path root(assets.Root());
    for (const auto& inside : engine::ListAssetFiles((root / "data").string())) {
        if (fs::path(inside).extension() != ".json") continue;
        std::string file = "data/" + inside;
        try {
            auto json = assets.ReadJson(file);
            if (json.is_object() && json.value("type", "") == "AddonDataList") {
                out.emplace_back(std::move(file), std::move(json));
            }
        } catch (const engine::Error&) {
            // An unreadable data file is reported by the data check itself.
        }
    }
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

std::vector<std::string> CatalogueFiles(const engine::AssetLibrary& assets) {
    std::vector<std::string> out;
    for (auto& [file, json] : ReadCatalogueFiles(assets)) out.push_back(std::move(file));
    return out;
}

std::vector<std::string> CheckCatalogues(engine::AssetLibrary& assets) {
    std::vector<std::string> problems;
    for (const auto& file : CatalogueFiles(assets)) {
        std::shared_ptr<AddonDataList> list;
        try {
            list = assets.LoadData<AddonDataList>(file);
        } catch (const engine::Error&) {
            continue;  // reported by the data check
        }
        // The run skips these entries; the check names them.
        problems.insert(problems.end(), list->SkippedEntries.begin(), list->SkippedEntries.end());
        CheckEntries(assets, file, *list, problems);
        CheckStrings(fs::path(assets.Root()) / "strings", file, *list, problems);
    }
    return problems;
}

}  // namespace app
