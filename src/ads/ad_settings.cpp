/*
 * Names the ad settings' fields for the type description, supplies the fixed test ad-unit ids and
 * rejects an unusable cool-down. Each Describe pairs a string with a member pointer, so the two
 * spellings can change independently. GeneralAdSettings ties the rest together by pointing to one
 * parameter asset for each network.
 */
#include "ads/ad_settings.h"

#include <cmath>
#include <string>

#include "engine/errors.h"
#include "engine/type_registry.h"

namespace app {

// The function-local static is initialised once, even under concurrent first calls, and the
// returned reference stays valid until the program's static objects are destroyed.
const AdmobKeys& AdmobKeys::TestKeys() {
    static const AdmobKeys keys{
        .BannerAdId = "ca-app-pub-3940256099942544/6300978111",
        .InterstitialAdId = "ca-app-pub-3940256099942544/1033173712",
        .RewardedAdId = "ca-app-pub-3940256099942544/5224354917",
        .NativeAdId = "ca-app-pub-3940256099942544/2247696110",
        .AppOpenAdId = "ca-app-pub-3940256099942544/9257395921",
    };
    return keys;
}

void AdmobKeys::Describe(engine::TypeDescription<AdmobKeys>& d) {
    d.Field("BannerAdId", &AdmobKeys::BannerAdId)
        .Field("InterstitialAdId", &AdmobKeys::InterstitialAdId)
        .Field("RewardedAdId", &AdmobKeys::RewardedAdId)
        .Field("NativeAdId", &AdmobKeys::NativeAdId)
        .Field("AppOpenAdId", &AdmobKeys::AppOpenAdId);
}

// The layer field is a bit mask, not a layer number: 5 selects layers 0 and 2 in IsDisablerLayer.
void AdmobParameters::Describe(engine::TypeDescription<AdmobParameters>& d) {
    d.Field("Keys", &AdmobParameters::Keys)
        .Field("NativePoolSize", &AdmobParameters::NativePoolSize)
        .Field("NativeDisablerLayer", &AdmobParameters::NativeDisablerLayer);
}

void SecondaryAdsParameters::Describe(engine::TypeDescription<SecondaryAdsParameters>& d) {
    d.Field("GameId", &SecondaryAdsParameters::GameId);
}

void ApplovinParameters::Describe(engine::TypeDescription<ApplovinParameters>& d) {
    d.Field("SdkKey", &ApplovinParameters::SdkKey)
        .Field("BannerAdUnitId", &ApplovinParameters::BannerAdUnitId)
        .Field("InterstitialAdUnitId", &ApplovinParameters::InterstitialAdUnitId)
        .Field("RewardedAdUnitId", &ApplovinParameters::RewardedAdUnitId)
        .Field("AppOpenAdUnitId", &ApplovinParameters::AppOpenAdUnitId);
}

void GeneralAdSettings::OnLoaded() {
    // NaN compares false with everything, so the sign test alone would let it through; isfinite
    // catches it and both infinities. Zero passes, while -1.5 throws with "got -1.500000" at the
    // end of the message.
    if (!std::isfinite(AdCoolDown) || AdCoolDown < 0.0f) {
        throw engine::TemplateError(AssetPath() +
                                    ": /AdCoolDown: expected seconds not below 0, got " +
                                    std::to_string(AdCoolDown));
    }
}

// OnLoaded spells "/AdCoolDown" by hand in its error, so renaming that string here means changing
// it there too.
void GeneralAdSettings::Describe(engine::TypeDescription<GeneralAdSettings>& d) {
    d.Field("IsTestAds", &GeneralAdSettings::IsTestAds)
        .Field("AdCoolDown", &GeneralAdSettings::AdCoolDown)
        .Field("ApplovinSettings", &GeneralAdSettings::ApplovinSettings)
        .Field("AdmobSettings", &GeneralAdSettings::AdmobSettings)
        .Field("SecondaryAdsSettings", &GeneralAdSettings::SecondaryAdsSettings);
}

}  // namespace app
