#pragma once

#include <string>

#include "engine/data_asset.h"
#include "engine/describe.h"

namespace app {

// Where the store links point: the store's host, this build's package identifier and the
// developer's account identifier.
struct StoreSettings : engine::DataAsset {
    std::string StoreHost;
    std::string ApplicationIdentifier;
    std::string DeveloperAccountId;

    // Rejects an empty value or a host that is not a bare host name.
    void OnLoaded() override;

    static void Describe(engine::TypeDescription<StoreSettings>& d);
};

}  // namespace app
