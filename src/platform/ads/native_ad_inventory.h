#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The texts of one native creative in one language; empty where the creative has none.
struct NativeCreativeTexts {
    std::string headline;
    std::string body;
    std::string advertiser;
    std::string callToAction;
};

// One test creative of the primary network's native unit. Pictures are asset paths, empty
// where the creative has none.
struct NativeCreative {
    std::string id;
    std::string icon;
    std::string image;
    std::string adChoicesLogo;
    std::map<std::string, NativeCreativeTexts> texts;  // by language code
    // The inventory's call-to-action for creatives without one, by language code.
    std::map<std::string, std::string> defaultCallToAction;

    // The texts in `language`, else in English, else the first language given.
    const NativeCreativeTexts& TextsFor(const std::string& language) const;
    // The call-to-action of TextsFor(language), else the default in `language`, else in
    // English: a button never reads as a bare arrow.
    std::string CallToActionFor(const std::string& language) const;
};

// The native test inventory:
//
//   { "adChoicesLogo": "ads/native/ad_choices.png",
//     "callToAction": { "en": "Learn more", "ru": "..." },   (for creatives without one)
//     "creatives": [ { "id": "...", "icon": "...", "image": "...",
//                      "adChoicesLogo": false,          (optional: this one shows none)
//                      "texts": { "en": { "headline": "...", "body": "...",
//                                         "advertiser": "...", "callToAction": "..." },
//                                 "ru": { ... } } }, ... ] }
//
// Only "headline" is required of the texts, and "icon" is optional too; the default
// call-to-action must cover every language in which a creative has none. Texts stay within
// what a native view shows uncut: headline 25 characters, call-to-action 15, body 90,
// advertiser 25.
struct NativeAdInventory {
    std::vector<NativeCreative> creatives;

    static constexpr std::size_t kHeadlineLength = 25;
    static constexpr std::size_t kCallToActionLength = 15;
    static constexpr std::size_t kBodyLength = 90;
    static constexpr std::size_t kAdvertiserLength = 25;

    // TemplateError "<file>: <pointer>: <problem>" on bad data. Every creative must carry
    // texts in each of `languages`, and its pictures must exist under `assetsRoot`.
    static NativeAdInventory Load(const std::string& assetsRoot, const std::string& file,
                                  const std::vector<std::string>& languages);
    // The shipped inventory, checked for the languages of the string tables
    // (assets/strings/<code>.json).
    static NativeAdInventory LoadShipped(const std::string& assetsRoot);
};

// Problems of the shipped native inventory under `assetsRoot` for the languages of its string
// tables (assets/strings/<code>.json), one line each; empty when all is well.
std::vector<std::string> ValidateNativeAdInventory(const std::string& assetsRoot);

inline constexpr const char* kNativeAdInventoryFile = "ads/native_inventory.json";

}  // namespace platform
