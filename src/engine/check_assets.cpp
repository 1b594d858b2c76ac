#include "engine/check_assets.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets.h"
#include "engine/template.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> JsonFilesUnder(const fs::path& root, const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path dir = root / folder;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") {
            out.push_back(it->path().lexically_relative(root).generic_string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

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

}  // namespace

std::vector<std::string> ValidateAssets(const std::string& assetsRoot,
                                        const TypeRegistry& registry) {
    std::vector<std::string> errors;
    std::error_code ec;
    if (!fs::is_directory(assetsRoot, ec)) {
        errors.push_back(assetsRoot + ": the asset folder does not exist");
        return errors;
    }
    AssetLibrary assets(assetsRoot, registry);
    TemplateLibrary templates(assets);

    for (const auto& file : JsonFilesUnder(assetsRoot, templates.Folder())) {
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
            errors.insert(errors.end(), found.begin(), found.end());
        });
    }
    // A broken template shows up again in every template that nests it.
    std::vector<std::string> unique;
    for (auto& e : errors) {
        if (std::find(unique.begin(), unique.end(), e) == unique.end())
            unique.push_back(std::move(e));
    }
    return unique;
}

}  // namespace engine
