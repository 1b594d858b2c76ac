// assets/ads/native_inventory.json, the native test creatives, read from a copy of the shipped
// assets for the shipped languages. Bad data is a TemplateError; what it accepts keeps the
// limits a native view relies on.
#include "engine/errors.h"
#include "fuzz/fuzz_support.h"
#include "platform/ads/native_ad_inventory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& root = fuzz::AssetCopy();
    fuzz::WriteFile(root + "/ads/fuzz_native.json", fuzz::Text(data, size));
    platform::NativeAdInventory inventory;
    try {
        inventory = platform::NativeAdInventory::Load(root, "ads/fuzz_native.json", {"en", "ru"});
    } catch (const engine::TemplateError&) {
        return 0;
    }
    if (inventory.creatives.empty()) fuzz::Finding("an inventory without creatives");
    for (const auto& creative : inventory.creatives) {
        for (const auto* picture : {&creative.icon, &creative.image, &creative.adChoicesLogo})
            if (!picture->empty()) fuzz::CheckAdPicture(*picture);
        for (const char* language : {"en", "ru", "de"}) {
            if (creative.TextsFor(language).headline.empty())
                fuzz::Finding("creative " + creative.id + " has no headline in " + language);
        }
    }
    return 0;
}
