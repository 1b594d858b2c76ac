/*
 * Builds the desktop ad services around one shared context_. The constructor loads the scenario
 * and the inventory, makes the screen, fills the context and only then creates the objects that
 * are given it. The destructor takes the consent and SDK objects down in the reverse order.
 */
#include "platform/desktop_ads.h"

#include <filesystem>

namespace platform {

DesktopAds::DesktopAds(const DesktopAdsOptions& options, engine::Engine& engine,
                       engine::Container& container, engine::TemplateLibrary& templates,
                       engine::AssetLibrary& assets, const Reachability* reachability) {
    namespace fs = std::filesystem;
    scenario_ = AdScenario::Load((fs::path(options.assetsDir) / "ads/behaviour.json").string(),
                                 "ads/behaviour.json", options.scenarioFile);
    inventory_ = AdInventory::Load(options.assetsDir, "ads/inventory.json");
    screen_ = std::make_unique<DesktopAdScreen>(engine, container, templates, assets);
    // The context points at this object's own members, so they must outlive whatever uses it.
    context_.scenario = &scenario_;
    context_.inventory = &inventory_;
    context_.display = screen_.get();
    // The engine is captured by reference and must still exist whenever this function is called.
    context_.postToMain = [&engine](std::function<void()> action) {
        engine.Dispatcher().Post(std::move(action));
    };
    context_.reachability = reachability;
    context_.adsOff = options.adsOff;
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
