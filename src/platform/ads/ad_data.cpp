#include "platform/ads/ad_data.h"

#include <filesystem>

namespace platform {

AdData AdData::Load(const std::string& assetsRoot, const std::string& scenarioPath) {
    namespace fs = std::filesystem;
    AdData data;
    data.scenario = AdScenario::Load((fs::path(assetsRoot) / "ads/behaviour.json").string(),
                                     "ads/behaviour.json", scenarioPath);
    data.inventory = AdInventory::Load(assetsRoot, "ads/inventory.json");
    data.native = NativeAdInventory::LoadShipped(assetsRoot);
    return data;
}

std::vector<std::string> ValidateAdData(const std::string& assetsRoot,
                                        const std::string& scenarioPath) {
    try {
        (void)AdData::Load(assetsRoot, scenarioPath);
    } catch (const std::exception& e) {
        return {e.what()};
    }
    return {};
}

}  // namespace platform
