/*
 * Gathers problems with an asset folder as lines of text instead of stopping at the first.
 * ValidateAssets loads the templates, then the data assets, then runs the registered validators
 * and last the media check, each step wrapped in Collect, which turns an exception into a line.
 * All steps append to one shared vector, whose repeats are dropped at the end. The media check
 * walks the JSON for strings naming media files, adds the media files found on disk, and decodes
 * each path once, however many places name it.
 */
#include "engine/check_assets.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/asset_files.h"
#include "engine/assets.h"
#include "engine/media_check.h"
#include "engine/template.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Results are relative to root, not to folder, because folder is joined back on; the sort makes
// the order of the report independent of the listing's.
std::vector<std::string> JsonFilesUnder(const fs::path& root, const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& file : ListAssetFiles((root / folder).string())) {
        if (fs::path(file).extension() == ".json") out.push_back((folder / file).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Runs fn and keeps going whatever it throws. A TemplateError's text goes in unchanged, while
// other exceptions get `what` in front so that the line says where it came from. Lines fn itself
// added to errors before throwing stay.
template <class Fn>
void Collect(std::vector<std::string>& errors, const std::string& what, Fn&& fn) {
    try {
        fn();
    } catch (const TemplateError& e) {
        errors.push_back(e.what());
    } catch (const std::exception& e) {
        errors.push_back(what + ": " + DescribeError(e));
    } catch (...) {
        errors.push_back(what + ": unknown error");
    }
}

// Each media file named by a string in the folder's JSON, with where it is named.
struct MediaReference {
    // The JSON file that holds the string, not the media file, which is the key of the map;
    // pointer is the string's place inside that JSON.
    std::string file;
    std::string pointer;
};

// Escapes one key for a JSON Pointer, so a slash in a key is not read as a level: "a/b~c" becomes
// "a~1b~0c". Going character by character keeps an added "~" from being escaped again.
std::string PointerToken(std::string key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Iterative, so an over-deep file costs no stack here.
void FindMediaReferences(const nlohmann::json& doc, const std::string& file,
                         const AssetLibrary& assets,
                         std::map<std::string, std::vector<MediaReference>>& out) {
    std::vector<std::pair<const nlohmann::json*, std::string>> todo{{&doc, ""}};
    while (!todo.empty()) {
        // Taken out of the stack before the pop, since the pushes below may reallocate it. The
        // nodes themselves belong to doc, which must outlive the walk.
        auto [node, pointer] = std::move(todo.back());
        todo.pop_back();
        if (node->is_object()) {
            // Pushed last to first, so references are found in document order.
            std::vector<std::pair<const nlohmann::json*, std::string>> children;
            for (auto it = node->begin(); it != node->end(); ++it)
                children.emplace_back(&*it, pointer + "/" + PointerToken(it.key()));
            std::move(children.rbegin(), children.rend(), std::back_inserter(todo));
        } else if (node->is_array()) {
            // Counts down to 0 without an unsigned wrap, so element 0 ends on top of the stack and
            // is visited first.
            for (std::size_t i = node->size(); i-- > 0;)
                todo.emplace_back(&(*node)[i], pointer + "/" + std::to_string(i));
        } else if (node->is_string()) {
            const auto& path = node->get_ref<const std::string&>();
            if (!MediaCheck::IsMedia(path)) continue;
            try {
                if (!assets.Exists(path)) continue;  // the loaders report missing files
            } catch (const std::exception&) {
                continue;  // not an asset path
            }
            // Normalising makes "a/./b.png" and "a/b.png" share one entry. For {"icon": ["b.png"]}
            // the pointer is "/icon/0"; a document that is just a string has an empty pointer,
            // shown as "/".
            out[fs::path(path).lexically_normal().generic_string()].push_back(
                {file, pointer.empty() ? "/" : pointer});
        }
    }
}

std::vector<std::string> MediaFilesUnder(const fs::path& root) {
    std::vector<std::string> out;
    for (auto& file : ListAssetFiles(root.string())) {
        if (MediaCheck::IsMedia(file)) out.push_back(std::move(file));
    }
    return out;
}

// Every shipped image, sound and font decodes, and so does every one the JSON names.
void CheckMedia(const AssetLibrary& assets, std::vector<std::string>& errors) {
    std::map<std::string, std::vector<MediaReference>> references;
    for (const auto& file : JsonFilesUnder(assets.Root(), "")) {
        try {
            FindMediaReferences(assets.ReadJson(file), file, assets, references);
        } catch (const std::exception&) {
            // A file that does not parse is reported by its own check.
        }
    }
    // try_emplace leaves an entry that already has references alone and gives an unreferenced file
    // an empty list, so it is still decoded.
    for (auto& file : MediaFilesUnder(assets.Root())) references.try_emplace(std::move(file));
    std::vector<std::string> paths;
    for (const auto& entry : references) paths.push_back(assets.FullPath(entry.first));
    MediaCheck media;
    const auto problems = media.CheckAll(paths);
    // problems is matched to references by position: paths was filled in map order, so the map
    // must not change between that loop and this one. An empty problem means the file decoded.
    std::size_t i = 0;
    for (const auto& [file, refs] : references) {
        const std::string& problem = problems[i++];
        if (problem.empty()) continue;
        std::string line = file + ": " + problem;
        if (!refs.empty()) {
            line += "; referenced from " + refs.front().file + ": " + refs.front().pointer;
            // Only the first place is spelled out: three references give the first one "and 2
            // more".
            if (refs.size() > 1) line += " and " + std::to_string(refs.size() - 1) + " more";
        }
        errors.push_back(std::move(line));
    }
}

}  // namespace

std::vector<std::string> ValidateAssets(const std::string& assetsRoot,
                                        const TypeRegistry& registry) {
    std::vector<std::string> errors;
    if (!IsAssetFolder(assetsRoot)) {
        errors.push_back(assetsRoot + ": the asset folder does not exist");
        return errors;
    }
    AssetLibrary assets(assetsRoot, registry);
    TemplateLibrary templates(assets);

    for (const auto& file : JsonFilesUnder(assetsRoot, templates.Folder())) {
        // Load takes a path relative to the template folder, while the label given to Collect
        // keeps the folder in it.
        const std::string path =
            fs::path(file).lexically_relative(templates.Folder()).generic_string();
        Collect(errors, file, [&] { (void)templates.Load(path); });
    }
    for (const auto& file : JsonFilesUnder(assetsRoot, "data")) {
        Collect(errors, file, [&] { (void)assets.LoadDataAsset(file); });
    }
    for (const auto& [name, validator] : registry.AssetValidators()) {
        Collect(errors, name, [&] {
            auto found = validator(assets);
            // A validator's own lines go in as they are; its name is used only when it throws.
            errors.insert(errors.end(), found.begin(), found.end());
        });
    }
    Collect(errors, "media", [&] { CheckMedia(assets, errors); });
    // A broken template shows up again in every template that nests it.
    std::vector<std::string> unique;
    // Compares whole lines and keeps the first of each, so the order of the checks survives.
    for (auto& e : errors) {
        if (std::find(unique.begin(), unique.end(), e) == unique.end())
            unique.push_back(std::move(e));
    }
    return unique;
}

}  // namespace engine
