#include "catalogue/native_ad_spawner_on_addons_list.h"

#include "engine/container.h"
#include "engine/type_registry.h"

namespace app {

void NativeAdSpawnerOnAddonsList::Describe(
    engine::TypeDescription<NativeAdSpawnerOnAddonsList>& d) {
    d.Field("nativeAdTemplate", &NativeAdSpawnerOnAddonsList::_nativeAdTemplate);
}

void NativeAdSpawnerOnAddonsList::SetAdPositionsInList(int addonsCount) {
    for (std::int32_t p = 1; p <= addonsCount; p += AD_INTERVAL) {
        _adPositionsInList.push_back(p);
        _adPositions.insert(p);
    }
}

void NativeAdSpawnerOnAddonsList::AddAdToList(int addonsLoaded) {
    if (!_adPositions.count(addonsLoaded)) return;
    // Plain creation: the ad view fills itself and needs nothing injected.
    engine::Instantiate(GetScene(), _nativeAdTemplate, &Object());
}

}  // namespace app
