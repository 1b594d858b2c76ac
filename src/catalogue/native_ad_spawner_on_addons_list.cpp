#include "catalogue/native_ad_spawner_on_addons_list.h"

#include "common/injected.h"
#include "engine/container.h"
#include "engine/type_registry.h"

namespace app {

void NativeAdSpawnerOnAddonsList::Describe(
    engine::TypeDescription<NativeAdSpawnerOnAddonsList>& d) {
    d.Field("nativeAdTemplate", &NativeAdSpawnerOnAddonsList::_nativeAdTemplate);
}

void NativeAdSpawnerOnAddonsList::Inject(engine::Container& container) {
    _container = &container;
}

void NativeAdSpawnerOnAddonsList::SetAdPositionsInList(int addonsCount) {
    for (std::int32_t p = 1; p <= addonsCount; p += AD_INTERVAL) {
        _adPositionsInList.push_back(p);
        _adPositions.insert(p);
    }
}

void NativeAdSpawnerOnAddonsList::AddAdToList(int addonsLoaded) {
    if (!_adPositions.count(addonsLoaded)) return;
    // Through the container: the view's own labels (its test badge) are localized texts.
    Injected(_container, "NativeAdSpawnerOnAddonsList").Instantiate(_nativeAdTemplate, &Object());
}

}  // namespace app
