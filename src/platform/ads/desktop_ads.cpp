#include "platform/ads/desktop_ads.h"

#include <filesystem>

#include "platform/ads/ad_data.h"
#include "platform/localization.h"
#include "platform/toast_notice.h"

namespace platform {

DesktopAds::DesktopAds(const DesktopAdsOptions& options, engine::Engine& engine,
                       engine::Container& container, engine::TemplateLibrary& templates,
                       engine::AssetLibrary& assets, const Reachability* reachability) {
    namespace fs = std::filesystem;
    // The same reading as the asset check's, so the check refuses what would stop this.
    AdData data = AdData::Load(options.assetsDir, options.scenarioFile);
    scenario_ = std::move(data.scenario);
    inventory_ = std::move(data.inventory);
    nativeInventory_ = std::move(data.native);
    nativeTracker_ = std::make_shared<NativeAdTracker>(options.analytics, ToastNotice(container));
    NativeAdTracker::Install(nativeTracker_, engine);
    screen_ = std::make_unique<DesktopAdScreen>(engine, container, templates, assets);
    context_.scenario = &scenario_;
    context_.inventory = &inventory_;
    context_.display = screen_.get();
    context_.postToMain = [&engine](std::function<void()> action) {
        engine.Dispatcher().Post(std::move(action));
    };
    context_.reachability = reachability;
    context_.adsOff = options.adsOff;
    context_.nativeInventory = &nativeInventory_;
    context_.assetsRoot = options.assetsDir;
    context_.nativeTracker = nativeTracker_;
    // The ad's texts in the app's language, as the phone's network answers in the device's.
    context_.language = [&container] {
        const auto* localization = container.TryResolve<Localization>();
        return localization ? localization->SelectedLocale().code : std::string("en");
    };
    appState_ = std::make_unique<DesktopAppStateNotifier>(context_.postToMain);
    primary_ = std::make_unique<DesktopPrimaryAdSdk>(context_);
    consent_ = std::make_unique<DesktopConsentInformation>(
        context_, options.consentRegion, (fs::path(options.dataDir) / ConsentFile).string());
    secondary_ = std::make_unique<DesktopSecondaryAdSdk>(context_);
}

DesktopAds::~DesktopAds() {
    // The SDKs' threads stop before the context and the display they use go.
    secondary_.reset();
    consent_.reset();
    primary_.reset();
}

}  // namespace platform
