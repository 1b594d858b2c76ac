#include "catalogue/addon_data.h"

#include <filesystem>

#include "engine/errors.h"
#include "loading/file_loader.h"

namespace app {

std::string FileKeyProblem(const std::string& fileKey) {
    try {
        CheckFileKey(fileKey);  // the loader's own rule: relative, inside its folder
    } catch (const engine::ArgumentError& e) {
        return e.what();
    }
    // Stricter for authored data: these would only fail later, at install time.
    if (fileKey.find('\\') != std::string::npos) return "The file key holds a backslash";
    if (fileKey.back() == '/') return "The file key names a folder, not a file";
    for (const auto& part : std::filesystem::path(fileKey)) {
        if (part == ".") return "The file key holds a '.' component";
    }
    return {};
}

void AddonDataList::OnLoaded() {
    for (std::size_t i = 0; i < Addons.size(); ++i) {
        const AddonData& a = Addons[i];
        const std::string where = "/Addons/" + std::to_string(i);
        const std::string entry = " (entry '" + a.Key + "')";
        if (a.Key.empty()) throw engine::ArgumentError(where + "/Key: is empty");
        if (auto problem = FileKeyProblem(a.FileKey); !problem.empty()) {
            throw engine::ArgumentError(where + "/FileKey" + entry + ": " + problem);
        }
        if (!a.Icon) throw engine::ArgumentError(where + "/Icon" + entry + ": no icon");
        for (std::size_t s = 0; s < a.Screenshots.size(); ++s) {
            if (!a.Screenshots[s]) {
                throw engine::ArgumentError(where + "/Screenshots/" + std::to_string(s) + entry +
                                            ": empty screenshot");
            }
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (Addons[j].Key == a.Key) {
                throw engine::ArgumentError(where + "/Key" + entry + ": the key is used twice");
            }
        }
    }
}

std::shared_ptr<const AddonData> AddonDataList::Entry(
    const std::shared_ptr<const AddonDataList>& list, std::size_t index) {
    if (!list || index >= list->Addons.size()) {
        throw engine::IndexError("Catalogue index out of range");
    }
    // The entry lives inside the list; share the list's ownership.
    return std::shared_ptr<const AddonData>(list, &list->Addons[index]);
}

void RegisterCatalogueModelTypes(engine::TypeRegistry& registry) {
    registry.RegisterDataAsset<AddonDataList>("AddonDataList");
}

}  // namespace app
