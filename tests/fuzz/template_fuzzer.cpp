// A template as --check-assets validates one: parsed and compiled by the template library of
// a copy of the shipped assets, so it may nest the shipped templates and name their pictures.
// Bad data is a TemplateError.
#include <filesystem>

#include "engine/assets.h"
#include "engine/errors.h"
#include "engine/template.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        const std::string f = fuzz::AssetCopy() + "/templates/fuzz";
        std::filesystem::create_directories(f);
        return f;
    }();
    fuzz::WriteFile(folder + "/input.json", fuzz::Text(data, size));
    engine::AssetLibrary assets(fuzz::AssetCopy(), fuzz::AllTypes());
    engine::TemplateLibrary templates(assets);
    try {
        (void)templates.Load("fuzz/input.json");
    } catch (const engine::TemplateError&) {
    }
    return 0;
}
