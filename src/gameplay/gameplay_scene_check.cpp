#include "gameplay/gameplay_scene_check.h"

#include <algorithm>
#include <filesystem>

#include "engine/errors.h"
#include "engine/template.h"

namespace app {

namespace {

constexpr const char* kFolder = "gameplay";

// The .json files under the folder, relative to it and sorted.
std::vector<std::string> SceneFiles(const std::string& assetsRoot) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    const fs::path folder = fs::path(assetsRoot) / kFolder;
    if (!fs::is_directory(folder, ec)) return files;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") {
            files.push_back(it->path().lexically_relative(folder).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::vector<std::string> CheckGameplayScenes(engine::AssetLibrary& assets) {
    std::vector<std::string> errors;
    // A library of its own: the folder's templates resolve among themselves, as when the scene
    // runs, and the caller's template library stays attached to its assets.
    engine::AssetLibrary own(assets.Root(), assets.Registry());
    engine::TemplateLibrary templates(own, kFolder);
    for (const auto& file : SceneFiles(assets.Root())) {
        try {
            (void)templates.Load(file);
        } catch (const engine::TemplateError& e) {
            errors.push_back(e.what());
        } catch (const std::exception& e) {
            errors.push_back(templates.AssetPath(file) + ": " + engine::DescribeError(e));
        }
    }
    return errors;
}

}  // namespace app
