#pragma once

#include <memory>
#include <string>

#include "platform/links.h"
#include "settings/store_settings.h"

namespace app {

// The two store links, formed once on first use from the configured settings.
class AppReview {
  public:
    AppReview() = delete;

    // Where the links come from and where they are opened; forgets links formed before.
    static void Configure(platform::Links& links, std::shared_ptr<const StoreSettings> settings);
    // Forgets the link service, the settings and the links formed.
    static void Reset();

    static platform::LinkOutcome RateByLink();
    static platform::LinkOutcome OpenMoreMods();
    // The toast (table "Toasts") that says what became of opening a store link.
    static const char* StoreLinkToastKey(platform::LinkOutcome outcome);

    // "https://<host>/store/apps/details?id=<package>".
    static const std::string& AppBundleUrl();
    // "https://<host>/store/apps/dev?id=<developer>".
    static const std::string& MoreModsUrl();
    // The app-details link built anew (the shared text).
    static std::string AppDetailsLink();

  private:
    static platform::Links& Links();
};

}  // namespace app
