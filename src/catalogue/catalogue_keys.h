#pragma once

#include <vector>

#include "engine/data_asset.h"
#include "engine/describe.h"
#include "platform/web/minisign.h"

namespace app {

// The public keys a catalogue site's signature may be made with (data/app/catalogue_keys.json):
// each a minisign public key line ("RW..."). A key that does not read is an error naming the
// file and the entry.
class CatalogueKeys : public engine::DataAsset {
  public:
    std::vector<platform::MinisignPublicKey> Keys;

    static void Describe(engine::TypeDescription<CatalogueKeys>& d);
};

inline constexpr const char* kCatalogueKeysFile = "data/app/catalogue_keys.json";

}  // namespace app
