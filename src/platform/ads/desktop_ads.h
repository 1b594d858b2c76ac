#pragma once

#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/template.h"
#include "platform/ads/desktop_ad_context.h"
#include "platform/ads/desktop_ad_screen.h"
#include "platform/ads/desktop_app_state_notifier.h"
#include "platform/ads/desktop_consent_information.h"
#include "platform/ads/desktop_primary_ad_sdk.h"
#include "platform/ads/desktop_secondary_ad_sdk.h"
#include "platform/ads/native_ad_inventory.h"
#include "platform/ads/native_ad_tracker.h"

namespace platform {

struct DesktopAdsOptions {
    std::string assetsDir;
    std::string dataDir;
    std::string scenarioFile;             // --ad-scenario; empty: the shipped behaviour
    std::string consentRegion = "other";  // --consent-region: "eea" requires a form
    bool adsOff = false;                  // --ads off
    Analytics* analytics = nullptr;       // where native impressions and clicks go; may be null
};

// The desktop stand-ins of the ad SDKs, with their data, display and app-state notifier.
// Create before the scene and keep until the engine has shut down; stops its threads first.
class DesktopAds {
  public:
    // TemplateError naming the file and field when the ad data is broken.
    DesktopAds(const DesktopAdsOptions& options, engine::Engine& engine,
               engine::Container& container, engine::TemplateLibrary& templates,
               engine::AssetLibrary& assets, const Reachability* reachability);
    ~DesktopAds();

    PrimaryAdSdk& Primary() { return *primary_; }
    ConsentInformation& Consent() { return *consent_; }
    SecondaryAdSdk& Secondary() { return *secondary_; }
    DesktopAppStateNotifier& AppState() { return *appState_; }
    DesktopAdScreen& Screen() { return *screen_; }

    // The file the consent choice is kept in, inside the data directory.
    static constexpr const char* ConsentFile = "ad_consent.json";

  private:
    AdScenario scenario_;
    AdInventory inventory_;
    NativeAdInventory nativeInventory_;
    std::shared_ptr<NativeAdTracker> nativeTracker_;
    std::unique_ptr<DesktopAdScreen> screen_;
    DesktopAdContext context_;
    std::unique_ptr<DesktopAppStateNotifier> appState_;
    std::unique_ptr<DesktopPrimaryAdSdk> primary_;
    std::unique_ptr<DesktopConsentInformation> consent_;
    std::unique_ptr<DesktopSecondaryAdSdk> secondary_;
};

}  // namespace platform
