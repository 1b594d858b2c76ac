/*
 * Enters the ads components, the ad settings data assets and a check of the ad data in the type
 * registry. Each name is a string literal apart from the C++ type, so renaming a class does not
 * change the name it is registered under.
 */
#include "ads/register_ads_types.h"

#include "ads/ad_settings.h"
#include "ads/ads_controller.h"
#include "ads/banner_area_fitter.h"
#include "ads/privacy_choices_button.h"
#include "engine/assets.h"
#include "platform/ads/ad_data.h"
#include "platform/ads/ad_scenario.h"

namespace app {

void RegisterAdsTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<AdsController>("AdsController");
    registry.RegisterComponent<BannerAreaFitter>("BannerAreaFitter");
    registry.RegisterComponent<PrivacyChoicesButton>("PrivacyChoicesButton");
    // The ad stand-ins' behaviour and test inventory.
    registry.RegisterAssetValidator("ads", [](engine::AssetLibrary& assets) {
        // The root comes from the library passed in, so the check keeps no state between runs.
        return platform::ValidateAdData(assets.Root());
    });
    registry.RegisterDataAsset<GeneralAdSettings>("GeneralAdSettings");
    registry.RegisterDataAsset<AdmobParameters>("AdmobParameters");
    registry.RegisterDataAsset<SecondaryAdsParameters>("SecondaryAdsParameters");
    registry.RegisterDataAsset<ApplovinParameters>("ApplovinParameters");
}

}  // namespace app
