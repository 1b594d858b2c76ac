#include "gameplay/gameplay_scene_check.h"

#include <algorithm>
#include <filesystem>

#include "engine/asset_files.h"
#include "engine/errors.h"
#include "engine/template.h"

namespace app {

namespace {

constexpr const char* kFolder = "gameplay";

// The .json files under the folder, relative to it and sorted.
std::vector<std::string> SceneFiles(const std::string& assetsRoot) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (auto& file : engine::ListAssetFiles((fs::path(assetsRoot) / kFolder).string())) {
        if (fs::path(file).extension() == ".json") files.push_back(std::move(file));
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
