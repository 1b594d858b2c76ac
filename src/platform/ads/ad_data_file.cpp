#include "platform/ads/ad_data_file.h"

#include <filesystem>

#include "engine/asset_files.h"
#include "engine/errors.h"
#include "engine/file_read.h"
#include "engine/json_read.h"

namespace platform {

nlohmann::json ReadAdDataJson(const std::string& path, const std::string& name,
                              std::size_t maxBytes) {
    std::string problem;
    std::string pointer = "/";
    try {
        return engine::ReadJsonText(engine::ReadAssetFile(path, maxBytes),
                                    engine::JsonReadOptions{.allowComments = true});
    } catch (const engine::FileReadError& e) {
        problem = e.Problem();
    } catch (const engine::JsonReadError& e) {
        if (!e.Pointer().empty()) pointer = e.Pointer();
        problem = e.Pointer().empty() ? std::string("not valid JSON: ") + e.what() : e.what();
    }
    throw engine::TemplateError(engine::Shortened(name) + ": " + engine::Shortened(pointer) + ": " +
                                engine::Shortened(problem));
}

bool IsAdPicture(const std::string& assetsRoot, const std::string& picture) {
    // The ad screens load it as an asset path: one that leaves the folder never shows.
    const std::filesystem::path path(picture);
    if (path.has_root_path()) return false;
    for (const auto& part : path) {
        if (part == "..") return false;
    }
    return engine::IsAssetFile((std::filesystem::path(assetsRoot) / path).string());
}

}  // namespace platform
