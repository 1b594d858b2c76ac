#include "ads/register_ads_types.h"

#include "ads/ad_settings.h"
#include "ads/ads_controller.h"

namespace app {

void RegisterAdsTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<AdsController>("AdsController");
    registry.RegisterDataAsset<GeneralAdSettings>("GeneralAdSettings");
    registry.RegisterDataAsset<AdmobParameters>("AdmobParameters");
    registry.RegisterDataAsset<SecondaryAdsParameters>("SecondaryAdsParameters");
    registry.RegisterDataAsset<ApplovinParameters>("ApplovinParameters");
}

}  // namespace app
