#include "catalogue/addon_data.h"

#include <filesystem>

#include "engine/errors.h"

namespace app {

std::string CheckFileKey(const std::string& fileKey) {
    if (fileKey.empty()) return "is empty";
    if (fileKey.find('\0') != std::string::npos) return "holds a NUL character";
    if (fileKey.find('\\') != std::string::npos) return "holds a backslash";
    const std::filesystem::path p(fileKey);
    if (p.is_absolute() || fileKey.front() == '/') return "is an absolute path";
    for (const auto& part : p) {
        if (part == "..") return "leaves the data directory with '..'";
        if (part == ".") return "holds a '.' component";
    }
    if (fileKey.back() == '/') return "names a folder, not a file";
    return {};
}

void AddonDataList::OnLoaded() {
    for (std::size_t i = 0; i < Addons.size(); ++i) {
        const AddonData& a = Addons[i];
        const std::string where = "/Addons/" + std::to_string(i);
        const std::string entry = " (entry '" + a.Key + "')";
        if (a.Key.empty()) throw engine::TemplateError(where + "/Key: is empty");
        if (auto problem = CheckFileKey(a.FileKey); !problem.empty()) {
            throw engine::TemplateError(where + "/FileKey" + entry + ": '" + a.FileKey + "' " +
                                        problem);
        }
        if (!a.Icon) throw engine::TemplateError(where + "/Icon" + entry + ": no icon");
        for (std::size_t s = 0; s < a.Screenshots.size(); ++s) {
            if (!a.Screenshots[s]) {
                throw engine::TemplateError(where + "/Screenshots/" + std::to_string(s) + entry +
                                            ": empty screenshot");
            }
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (Addons[j].Key == a.Key) {
                throw engine::TemplateError(where + "/Key" + entry + ": the key is used twice");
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
