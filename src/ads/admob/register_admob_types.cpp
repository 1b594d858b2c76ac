/*
 * Makes the native ad view, its click-area guard and a collider size fitter known to the type
 * registry by name, and adds a check of the native ad inventory.
 */
#include "ads/admob/register_admob_types.h"

#include "ads/admob/box_collider_size_fitter_to_transform_size.h"
#include "ads/admob/native_ad_box_collider_disabler.h"
#include "ads/admob/native_components_container.h"
#include "engine/assets.h"
#include "platform/ads/native_ad_inventory.h"

namespace app {

void RegisterAdmobTypes(engine::TypeRegistry& registry) {
    RegisterEnumNames(registry, kNativeAdLoadingOptionNames);
    registry.RegisterComponent<NativeComponentsContainer>("NativeComponentsContainer");
    registry.RegisterComponent<NativeAdBoxColliderDisabler>("NativeAdBoxColliderDisabler");
    registry.RegisterComponent<BoxColliderSizeFitterToTransformSize>(
        "BoxColliderSizeFitterToTransformSize");
    // The lambda captures nothing, so it can run after this function has returned.
    registry.RegisterAssetValidator("native ad inventory", [](engine::AssetLibrary& assets) {
        return platform::ValidateNativeAdInventory(assets.Root());
    });
}

}  // namespace app
