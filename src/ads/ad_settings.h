#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/data_asset.h"
#include "engine/describe.h"

namespace app {

// One AdMob ad-unit id per format. An empty id switches that unit off.
struct AdmobKeys {
    std::string BannerAdId;
    std::string InterstitialAdId;
    std::string RewardedAdId;
    std::string NativeAdId;
    std::string AppOpenAdId;

    // The network's published Android test units, one per format; created on first use.
    static const AdmobKeys& TestKeys();

    static void Describe(engine::TypeDescription<AdmobKeys>& d);
};

struct AdmobParameters : engine::DataAsset {
    // The ad-unit ids used when test mode is off.
    AdmobKeys Keys;
    // No native ad is requested while this many are held loaded and not yet placed.
    std::int32_t NativePoolSize = 0;
    // Bit n set: colliders on layer n switch a covered native ad's click area off.
    std::uint32_t NativeDisablerLayer = 0;

    bool IsDisablerLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((NativeDisablerLayer >> layer) & 1u) != 0;
    }

    static void Describe(engine::TypeDescription<AdmobParameters>& d);
};

struct SecondaryAdsParameters : engine::DataAsset {
    // The app's id at the second network.
    std::string GameId;

    static void Describe(engine::TypeDescription<SecondaryAdsParameters>& d);
};

// Parameters of a third network; nothing reads them.
struct ApplovinParameters : engine::DataAsset {
    std::string SdkKey;
    std::string BannerAdUnitId;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string AppOpenAdUnitId;

    static void Describe(engine::TypeDescription<ApplovinParameters>& d);
};

// The one settings asset of the ads; read once when the ads controller is created.
struct GeneralAdSettings : engine::DataAsset {
    bool IsTestAds = false;
    // Seconds of real time after a watched full-screen ad during which no other is shown.
    float AdCoolDown = 5.0f;
    std::shared_ptr<const ApplovinParameters> ApplovinSettings;
    std::shared_ptr<const AdmobParameters> AdmobSettings;
    std::shared_ptr<const SecondaryAdsParameters> SecondaryAdsSettings;

    // Rejects a negative or non-finite cool-down.
    void OnLoaded() override;

    static void Describe(engine::TypeDescription<GeneralAdSettings>& d);
};

}  // namespace app
