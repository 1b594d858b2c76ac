/*
 * Walks the entries of each catalogue document and gathers the parent folder of every usable file
 * key. The set drops repeats and leaves the result sorted, whatever order the catalogues come in.
 */
#include "catalogue/install_folders.h"

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "catalogue/addon_data.h"
#include "catalogue/catalogue_check.h"
#include "engine/assets.h"
#include "engine/errors.h"

namespace app {

std::vector<std::string> InstallFolders(const engine::AssetLibrary& assets) {
    std::set<std::string> folders;
    // Each catalogue read once, at the start: the listing reads its documents already.
    for (const auto& [file, doc] : ReadCatalogueFiles(assets)) {
        const auto addons = doc.find("Addons");
        if (addons == doc.end() || !addons->is_array()) continue;
        for (const auto& entry : *addons) {
            if (!entry.is_object()) continue;
            const auto key = entry.find("FileKey");
            if (key == entry.end() || !key->is_string()) continue;
            const std::string& fileKey = key->get_ref<const std::string&>();
            if (!FileKeyProblem(fileKey).empty()) continue;
            // "packs/maps/a.zip" gives "packs/maps", and a bare "a.zip" gives "". The generic form
            // keeps forward slashes on every platform.
            folders.insert(std::filesystem::path(fileKey).parent_path().generic_string());
        }
    }
    return {folders.begin(), folders.end()};
}

}  // namespace app
