#pragma once

#include <string>
#include <vector>

#include "platform/ads/ad_scenario.h"
#include "platform/ads/native_ad_inventory.h"

namespace platform {

// Everything the ad stand-ins start from, read the one way both the start and the asset
// check use: the shipped behaviour with the scenario laid over it, and the two inventories.
struct AdData {
    AdScenario scenario;
    AdInventory inventory;
    NativeAdInventory native;

    // TemplateError "<file>: <pointer>: <problem>" on the first problem.
    static AdData Load(const std::string& assetsRoot, const std::string& scenarioPath = {});
};

// Why AdData::Load refuses the data under `assetsRoot` (and `scenarioPath` when given), as
// one line; empty when the start would accept it.
std::vector<std::string> ValidateAdData(const std::string& assetsRoot,
                                        const std::string& scenarioPath = {});

}  // namespace platform
