// The catalogue (data/catalogue.json, an AddonDataList) in a copy of the shipped assets: read
// as a data asset, then checked as --check-assets checks it. A file it cannot read is a
// TemplateError; an entry it cannot use is left out and named, never kept.
#include "catalogue/addon_data.h"
#include "catalogue/catalogue_check.h"
#include "engine/assets.h"
#include "engine/errors.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& root = fuzz::AssetCopy();
    fuzz::WriteFile(root + "/data/catalogue.json", fuzz::Text(data, size));
    engine::AssetLibrary assets(root, fuzz::AllTypes());
    try {
        const auto list = assets.LoadData<app::AddonDataList>("data/catalogue.json");
        for (std::size_t i = 0; i < list->Addons.size(); ++i) {
            const auto& a = list->Addons[i];
            if (a.Key.empty()) fuzz::Finding("an entry without a key was kept");
            if (!app::FileKeyProblem(a.FileKey).empty())
                fuzz::Finding("an entry with a bad file key was kept: " + a.FileKey);
            if (!a.Icon) fuzz::Finding("an entry without an icon was kept");
            for (std::size_t j = 0; j < i; ++j)
                if (list->Addons[j].Key == a.Key) fuzz::Finding("a key kept twice: " + a.Key);
            (void)app::AddonDataList::Entry(list, i);
        }
    } catch (const engine::TemplateError&) {
    }
    engine::AssetLibrary fresh(root, fuzz::AllTypes());
    (void)app::CheckCatalogues(fresh);
    return 0;
}
