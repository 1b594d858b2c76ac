/*
 * Connects the ads controller to its two ad networks. Start builds both network controllers and
 * asks for consent; the consent answer calls the controller's StartLoadingAds, and FillWaterfalls
 * then queues the units and starts the SDKs. App-state reports travel to the controller by a
 * separate subscription, which Stop ends.
 */
#include "app/ad_network_startup.h"

#include <utility>

#include "ads/admob/consent_form_requester.h"
#include "ads/ads_controller.h"
#include "engine/errors.h"

namespace app {

AdNetworkStartup::AdNetworkStartup(AdNetworkServices services) : _services(services) {
    // Start dereferences both SDKs, so a missing one is refused here, before anything is built.
    if (!_services.primary || !_services.secondary) {
        throw engine::NullReferenceError("AdNetworkStartup needs both ad SDKs");
    }
}

AdNetworkStartup::~AdNetworkStartup() {
    Stop();
}

void AdNetworkStartup::Start(AdsController& controller, const GeneralAdSettings& settings) {
    _admob = std::make_unique<class AdmobController>(settings.AdmobSettings, settings.IsTestAds,
                                                     *_services.primary);
    _secondary = std::make_unique<class SecondaryAdsController>(
        settings.SecondaryAdsSettings, settings.IsTestAds, *_services.secondary);

    // The consent answer and app-state reports can come after the controller is destroyed, so both
    // lambdas hold this reference and test it on each call.
    engine::Ref<AdsController> ref(&controller);
    auto& requester = controller.Object().AddComponent<ConsentFormRequester>(_services.consent,
                                                                             _services.analytics);
    requester.RequestConsent([ref] {
        if (auto* c = ref.Get()) c->StartLoadingAds();
    });

    if (_services.appState) {
        _appStateSubscription = _services.appState->Subscribe([ref](platform::AppState state) {
            if (auto* c = ref.Get()) c->OnAppStateChanged(state);
        });
        _subscribed = true;
    }
}

// Start must have run, since both network controllers are dereferenced. Units are appended, so the
// order of the two Add calls sets the order in each waterfall, and each network's units are in
// place before it starts.
void AdNetworkStartup::FillWaterfalls(AdWaterfalls& waterfalls) {
    AddAdmobToWaterfall(waterfalls);
    _admob->Initialize();
    AddSecondaryAdsToWaterfall(waterfalls);
    _secondary->StartLoadingAds();
}

void AdNetworkStartup::AddAdmobToWaterfall(AdWaterfalls& waterfalls) {
    waterfalls.appOpen.AddLastToWaterfall(_admob->AppOpenAd());
    waterfalls.banner.AddLastToWaterfall(_admob->BannerAd());
    waterfalls.inter.AddLastToWaterfall(_admob->InterAd());
    waterfalls.reward.AddLastToWaterfall(_admob->RewardAd());
}

void AdNetworkStartup::AddSecondaryAdsToWaterfall(AdWaterfalls& waterfalls) {
    // The app-open waterfall holds the AdMob unit only.
    waterfalls.banner.AddLastToWaterfall(_secondary->BannerAd());
    waterfalls.inter.AddLastToWaterfall(_secondary->InterAd());
    waterfalls.reward.AddLastToWaterfall(_secondary->RewardAd());
}

void AdNetworkStartup::Stop() {
    // The flag makes a second call harmless, which matters because the destructor calls Stop again
    // after an explicit one.
    if (_subscribed && _services.appState) _services.appState->Unsubscribe(_appStateSubscription);
    _subscribed = false;
}

}  // namespace app
