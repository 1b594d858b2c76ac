/*
 * Pins plain values of the ad settings: the numbers behind AdsResult, the test ad units, the layer
 * mask check and the defaults of a new settings object.
 */
#include <gtest/gtest.h>

#include "ads/ad_settings.h"
#include "ads/ads_result.h"

using namespace app;

namespace {

TEST(AdsResultTest, NumbersAreFixed) {
    // The casts make the test fail if enumerators are reordered or one is inserted between them.
    EXPECT_EQ(static_cast<int>(AdsResult::Watched), 0);
    EXPECT_EQ(static_cast<int>(AdsResult::NotWatched), 1);
    EXPECT_EQ(static_cast<int>(AdsResult::NotReady), 2);
    EXPECT_EQ(static_cast<int>(AdsResult::Error), 3);
}

TEST(AdmobKeysTest, TestKeysAreThePublishedAndroidTestUnits) {
    const auto& keys = AdmobKeys::TestKeys();
    EXPECT_EQ(keys.BannerAdId, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(keys.InterstitialAdId, "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(keys.RewardedAdId, "ca-app-pub-3940256099942544/5224354917");
    EXPECT_EQ(keys.NativeAdId, "ca-app-pub-3940256099942544/2247696110");
    EXPECT_EQ(keys.AppOpenAdId, "ca-app-pub-3940256099942544/9257395921");
    // Comparing addresses, not contents, shows that repeated calls return the same object.
    EXPECT_EQ(&keys, &AdmobKeys::TestKeys()) << "one process-wide instance";
}

TEST(AdmobParametersTest, DisablerLayerIsABitPerLayer) {
    AdmobParameters p;
    // The mask is 0x80000021: the lowest bit, one in the middle and the highest. The loop also
    // tries -1 and 32, just outside the mask, where a shift of a 32-bit value would be undefined;
    // both are expected to give false.
    p.NativeDisablerLayer = (1u << 0) | (1u << 5) | (1u << 31);
    for (int layer = -1; layer <= 32; ++layer) {
        const bool expected = layer == 0 || layer == 5 || layer == 31;
        EXPECT_EQ(p.IsDisablerLayer(layer), expected) << layer;
    }
}

TEST(GeneralAdSettingsTest, NewAssetHasAFiveSecondCoolDown) {
    EXPECT_EQ(GeneralAdSettings{}.AdCoolDown, 5.0f);
    EXPECT_FALSE(GeneralAdSettings{}.IsTestAds);
}

}  // namespace
