#include "ads/ad_settings.h"

namespace app {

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

}  // namespace app
