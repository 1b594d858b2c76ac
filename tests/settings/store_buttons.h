#pragma once

// The store settings and the three store buttons of the settings page, as test files.
namespace app::testing {

inline constexpr const char* kStoreSettingsJson =
    R"({"type": "StoreSettings", "StoreHost": "store.example.com",
        "ApplicationIdentifier": "com.example.addons", "DeveloperAccountId": "Example Dev"})";

// Rate, More and Share with the installer that reads data/store.json.
inline constexpr const char* kStoreButtonsJson = R"({"name": "Buttons", "rect": {},
    "components": [{"type": "AppReviewInstaller", "storeSettings": "data/store.json"}],
    "children": [
      {"name": "Rate", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}, {"type": "RateUsButton"}]},
      {"name": "More", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}, {"type": "MoreModsButton"}]},
      {"name": "Share", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}, {"type": "ShareButton"}]}]})";

}  // namespace app::testing
