// assets/ads/inventory.json, the full-screen and banner test pictures, read from a copy of the
// shipped assets. Bad data is a TemplateError; a picture it accepts lies inside the folder.
#include "engine/errors.h"
#include "fuzz/fuzz_support.h"
#include "platform/ads/ad_scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& root = fuzz::AssetCopy();
    fuzz::WriteFile(root + "/ads/fuzz_inventory.json", fuzz::Text(data, size));
    platform::AdInventory inventory;
    try {
        inventory = platform::AdInventory::Load(root, "ads/fuzz_inventory.json");
    } catch (const engine::TemplateError&) {
        return 0;
    }
    for (const auto& creative : inventory.fullScreen) fuzz::CheckAdPicture(creative.picture);
    fuzz::CheckAdPicture(inventory.bannerPicture);
    return 0;
}
