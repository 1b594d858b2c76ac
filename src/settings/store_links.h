#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/container.h"
#include "engine/scene.h"
#include "engine/type_registry.h"
#include "platform/java_bridge.h"
#include "platform/links.h"

namespace app {

// Where the store links point: the store's host, this build's package identifier and the
// developer's account identifier.
struct StoreSettings : engine::DataAsset {
    std::string StoreHost;
    std::string ApplicationIdentifier;
    std::string DeveloperAccountId;

    // Rejects an empty value or a host that is not a bare host name.
    void OnLoaded() override;

    static void Describe(engine::TypeDescription<StoreSettings>& d) {
        d.Field("StoreHost", &StoreSettings::StoreHost)
            .Field("ApplicationIdentifier", &StoreSettings::ApplicationIdentifier)
            .Field("DeveloperAccountId", &StoreSettings::DeveloperAccountId);
    }
};

// The two store links, formed once on first use from the configured settings.
class AppReview {
  public:
    AppReview() = delete;

    // Where the links come from and where they are opened; forgets links formed before.
    static void Configure(platform::Links& links, std::shared_ptr<const StoreSettings> settings);

    static void RateByLink();
    static void OpenMoreMods();

    // "https://<host>/store/apps/details?id=<package>".
    static const std::string& AppBundleUrl();
    // "https://<host>/store/apps/dev?id=<developer>".
    static const std::string& MoreModsUrl();
    // The app-details link built anew (the shared text).
    static std::string AppDetailsLink();

  private:
    static platform::Links& Links();
};

// Hands the store settings and the link service to AppReview before anything is injected.
class AppReviewInstaller : public engine::InstallerComponent {
  public:
    void InstallBindings(engine::Container& container) override;

    static void Describe(engine::TypeDescription<AppReviewInstaller>& d) {
        d.Field("storeSettings", &AppReviewInstaller::_storeSettings);
    }

  private:
    std::shared_ptr<StoreSettings> _storeSettings;
};

class RateUsButton : public engine::Component {
  public:
    void OnCreate() override;
};

class MoreModsButton : public engine::Component {
  public:
    void OnCreate() override;
};

// Offers this app's store link to the system's share sheet; where there is no Java runtime
// (the desktop) the link goes to the platform's own share (the clipboard).
class ShareButton : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void ShowBoxShareWith();

    static constexpr const char* kActivityClass = "com.addoninstaller.AppActivity";
    static constexpr const char* kIntentClass = "android.content.Intent";

  private:
    void ShareThroughJava(platform::JavaBridge& bridge, const std::string& text);

    platform::JavaBridge* _javaBridge = nullptr;
    platform::Links* _links = nullptr;
};

}  // namespace app
