/*
 * Compares the string tables of all locales with each other and with the texts that templates
 * refer to, and returns the problems as sorted messages. The table files are read first and each
 * gives a set of (table, key) pairs; the union of these sets is the yardstick for both the locales
 * and the templates. Templates are then walked recursively for LocalizedText objects. Engine
 * errors on single files do not stop the run.
 */
#include "settings/string_check.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/asset_files.h"
#include "engine/assets.h"
#include "engine/errors.h"
#include "platform/desktop/desktop_localization.h"

namespace app {

namespace fs = std::filesystem;

namespace {

using Keys = std::set<std::pair<std::string, std::string>>;  // table, key

struct Use {
    std::string file;
    std::string pointer;
    std::string table;
    std::string key;
};

// Grows the pointer by one "/name" or "/index" per level, so an object in {"a": [{...}]} is
// reported at "/a/0". An object that is itself a LocalizedText is still searched further.
void FindUses(const nlohmann::json& node, const std::string& file, const std::string& pointer,
              std::vector<Use>& out) {
    if (node.is_object()) {
        auto type = node.find("type");
        if (type != node.end() && type->is_string() && *type == "LocalizedText") {
            // The table falls back to "UI". A key that is absent or not a string stays empty,
            // which the caller reports as a missing key.
            Use use{file, pointer, "UI", ""};
            if (auto t = node.find("table"); t != node.end() && t->is_string()) use.table = *t;
            if (auto k = node.find("key"); k != node.end() && k->is_string()) use.key = *k;
            out.push_back(use);
        }
        for (const auto& [name, child] : node.items()) {
            FindUses(child, file, pointer + "/" + name, out);
        }
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i) {
            FindUses(node[i], file, pointer + "/" + std::to_string(i), out);
        }
    }
}

}  // namespace

std::vector<std::string> CheckLocalizedStrings(engine::AssetLibrary& assets) {
    std::vector<std::string> problems;
    const fs::path root(assets.Root());
    const fs::path stringsDir = root / "strings";
    // Stops here, since without tables every text in every template would be reported as well.
    if (!engine::IsAssetFolder(stringsDir.string())) {
        return {"strings: the strings folder is missing"};
    }

    std::map<std::string, Keys> locales;  // file name -> keys
    for (const auto& child : engine::AssetFolderChildren(stringsDir.string())) {
        const fs::path path = stringsDir / child;
        if (path.extension() != ".json") continue;
        const std::string name = "strings/" + child;
        try {
            Keys keys;
            for (const auto& [table, entries] : platform::LoadStringTables(path.string())) {
                // Only pairs are kept, so a table without entries leaves no trace in the
                // comparison.
                for (const auto& [key, text] : entries) keys.emplace(table, key);
            }
            // Reached only when the whole file loaded. A file that throws is left out of the
            // comparison, so it gives its own error and not a "missing entry" for each key.
            locales[name] = std::move(keys);
        } catch (const engine::Error& e) {
            problems.push_back(e.what());
        }
    }
    if (locales.empty()) problems.push_back("strings: no string tables");

    // Every locale carries every entry any locale has.
    Keys all;
    // If one locale has UI/a and UI/b and another only UI/a, the union holds both and the second
    // gets one message, for /UI/b.
    for (const auto& [name, keys] : locales) all.insert(keys.begin(), keys.end());
    for (const auto& [name, keys] : locales) {
        for (const auto& [table, key] : all) {
            if (!keys.count({table, key})) {
                problems.push_back(name + ": /" + table + "/" + key + ": missing entry");
            }
        }
    }

    std::vector<Use> uses;
    for (const auto& inside : engine::ListAssetFiles((root / "templates").string())) {
        if (fs::path(inside).extension() != ".json") continue;
        const std::string file = "templates/" + inside;
        try {
            FindUses(assets.ReadJson(file), file, "", uses);
        } catch (const engine::Error&) {
            // Unreadable templates are reported by the template check itself.
        }
    }
    for (const auto& use : uses) {
        if (use.key.empty()) {
            problems.push_back(use.file + ": " + use.pointer + "/key: a LocalizedText needs a key");
            continue;
        }
        // Looking in the union is enough: a key that only some locales lack has been reported
        // above.
        if (!all.count({use.table, use.key})) {
            problems.push_back(use.file + ": " + use.pointer + "/key: no string '" + use.key +
                               "' in table " + use.table);
        }
    }
    std::sort(problems.begin(), problems.end());
    return problems;
}

}  // namespace app
