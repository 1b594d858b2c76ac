/*
 * Turns the native ad inventory's JSON into creatives, checking it strictly, and picks a
 * creative's texts by language. Load works from the outside in: the top-level fields, then each
 * creative, then a check across both that no button is left without a text. The first problem
 * throws through Fail, so a caller gets a complete inventory or none. LoadShipped takes the
 * required languages from the string tables, and ValidateNativeAdInventory runs that same load and
 * returns the problem as text.
 */
#include "platform/ads/native_ad_inventory.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/asset_files.h"
#include "engine/errors.h"
#include "engine/file_read.h"
#include "platform/ads/ad_data_file.h"

namespace platform {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Being noreturn, it lets the checks below go on without an else: code after a failed test can
// rely on what was tested. An empty pointer means the document itself and is printed as "/".
[[noreturn]] void Fail(const std::string& file, const std::string& pointer,
                       const std::string& problem) {
    throw engine::TemplateError(engine::Shortened(file) + ": " +
                                engine::Shortened(pointer.empty() ? "/" : pointer) + ": " +
                                engine::Shortened(problem));
}

// Rejecting unknown fields catches a misspelled optional one, which would otherwise just look
// absent. The object test also guards the callers' later lookups by key.
void OnlyKeys(const json& j, const std::string& file, const std::string& at,
              std::initializer_list<const char*> keys) {
    if (!j.is_object()) Fail(file, at, "expected an object");
    for (const auto& [key, value] : j.items()) {
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
            Fail(file, at + "/" + key, "unknown field");
        }
    }
}

// Characters, not bytes: Cyrillic takes two bytes a letter.
std::size_t Utf8Length(const std::string& s) {
    // In UTF-8 each byte after a character's first has the form 10xxxxxx, and those are skipped.
    // "Да" is the four bytes D0 94 D0 B0; 94 and B0 are skipped, so the length is 2.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Text(const json& j, const std::string& file, const std::string& at,
                 std::size_t maxLength) {
    if (!j.is_string()) Fail(file, at, "expected a text");
    auto s = j.get<std::string>();
    // An empty text already means "none" in the parsed structs, so an explicit one is refused.
    if (s.empty()) Fail(file, at, "empty; leave the field out when the creative has none");
    // The limit is inclusive: 25 characters pass a maximum of 25, 26 do not.
    if (Utf8Length(s) > maxLength) {
        Fail(file, at, "longer than " + std::to_string(maxLength) + " characters");
    }
    return s;
}

std::string Picture(const json& j, const std::string& root, const std::string& file,
                    const std::string& at) {
    // The type is tested first because get<std::string>() on another type would throw the JSON
    // library's own error, without the file and pointer.
    if (!j.is_string() || j.get<std::string>().empty()) Fail(file, at, "expected a picture path");
    auto path = j.get<std::string>();
    if (!IsAdPicture(root, path)) Fail(file, at, "no file " + path);
    // Returned as written in the file, relative to the assets root.
    return path;
}

NativeCreativeTexts ParseTexts(const json& j, const std::string& file, const std::string& at) {
    OnlyKeys(j, file, at, {"headline", "body", "advertiser", "callToAction"});
    // The lookup below is on a const object, where operator[] must not be given a missing key;
    // hence a contains() test ahead of each one.
    if (!j.contains("headline")) Fail(file, at + "/headline", "missing");
    NativeCreativeTexts t;
    t.headline = Text(j["headline"], file, at + "/headline", NativeAdInventory::kHeadlineLength);
    if (j.contains("body"))
        t.body = Text(j["body"], file, at + "/body", NativeAdInventory::kBodyLength);
    if (j.contains("advertiser")) {
        t.advertiser =
            Text(j["advertiser"], file, at + "/advertiser", NativeAdInventory::kAdvertiserLength);
    }
    if (j.contains("callToAction")) {
        t.callToAction = Text(j["callToAction"], file, at + "/callToAction",
                              NativeAdInventory::kCallToActionLength);
    }
    return t;
}

}  // namespace

// The result refers into this creative, so it must not be kept longer than the creative itself.
const NativeCreativeTexts& NativeCreative::TextsFor(const std::string& language) const {
    static const NativeCreativeTexts none;
    if (auto it = texts.find(language); it != texts.end()) return it->second;
    if (auto it = texts.find("en"); it != texts.end()) return it->second;
    // The map is ordered by code, so with "de" and "ru" present a request for "fr" gets "de".
    return texts.empty() ? none : texts.begin()->second;
}

std::string NativeCreative::CallToActionFor(const std::string& language) const {
    // The creative's own text wins even when TextsFor fell back to another language: asked for
    // "ru" with only English texts, it returns the English call-to-action before trying the
    // Russian default. If Russian texts exist but lack one, the Russian default comes next, not
    // the creative's English text.
    if (auto own = TextsFor(language).callToAction; !own.empty()) return own;
    if (auto it = defaultCallToAction.find(language); it != defaultCallToAction.end())
        return it->second;
    if (auto it = defaultCallToAction.find("en"); it != defaultCallToAction.end())
        return it->second;
    return {};
}

NativeAdInventory NativeAdInventory::Load(const std::string& assetsRoot, const std::string& file,
                                          const std::vector<std::string>& languages) {
    const json j =
        ReadAdDataJson((fs::path(assetsRoot) / file).string(), file, engine::kMaxAdDataFileBytes);
    OnlyKeys(j, file, "", {"adChoicesLogo", "callToAction", "creatives"});
    std::string logo;
    if (j.contains("adChoicesLogo"))
        logo = Picture(j["adChoicesLogo"], assetsRoot, file, "/adChoicesLogo");
    std::map<std::string, std::string> defaultCallToAction;
    if (j.contains("callToAction")) {
        if (!j["callToAction"].is_object()) Fail(file, "/callToAction", "expected an object");
        // Languages outside the required list are accepted here and checked in the same way.
        for (const auto& [language, text] : j["callToAction"].items()) {
            defaultCallToAction[language] =
                Text(text, file, "/callToAction/" + language, kCallToActionLength);
        }
    }
    if (!j.contains("creatives") || !j["creatives"].is_array() || j["creatives"].empty()) {
        Fail(file, "/creatives", "expected a non-empty list of creatives");
    }
    NativeAdInventory inv;
    for (std::size_t i = 0; i < j["creatives"].size(); ++i) {
        const json& c = j["creatives"][i];
        // The index makes errors point at the exact entry, such as "/creatives/2/icon".
        const std::string at = "/creatives/" + std::to_string(i);
        OnlyKeys(c, file, at, {"id", "icon", "image", "adChoicesLogo", "texts"});
        NativeCreative creative;
        if (!c.contains("id") || !c["id"].is_string() || c["id"].get<std::string>().empty()) {
            Fail(file, at + "/id", "expected a name");
        }
        creative.id = c["id"].get<std::string>();
        // Compared with the creatives already accepted, so of two equal ids the later one is
        // reported.
        for (const auto& other : inv.creatives) {
            if (other.id == creative.id) Fail(file, at + "/id", "\"" + creative.id + "\" is taken");
        }
        if (c.contains("icon")) creative.icon = Picture(c["icon"], assetsRoot, file, at + "/icon");
        if (c.contains("image"))
            creative.image = Picture(c["image"], assetsRoot, file, at + "/image");
        // Each creative starts with the shared logo, which is empty if the file gives none. Only
        // an explicit false removes it; true changes nothing.
        creative.adChoicesLogo = logo;
        if (c.contains("adChoicesLogo")) {
            if (!c["adChoicesLogo"].is_boolean())
                Fail(file, at + "/adChoicesLogo", "expected true or false");
            if (!c["adChoicesLogo"].get<bool>()) creative.adChoicesLogo.clear();
        }
        if (!c.contains("texts") || !c["texts"].is_object())
            Fail(file, at + "/texts", "expected an object");
        for (const auto& [language, texts] : c["texts"].items()) {
            creative.texts[language] = ParseTexts(texts, file, at + "/texts/" + language);
        }
        // Runs after parsing, so a text that is present but faulty is reported before a language
        // that is absent.
        for (const auto& language : languages) {
            if (!creative.texts.count(language)) Fail(file, at + "/texts/" + language, "missing");
        }
        // Copied into each creative so that CallToActionFor works without the inventory at hand.
        creative.defaultCallToAction = defaultCallToAction;
        inv.creatives.push_back(std::move(creative));
    }
    // Checked last, so a creative's own faults are named first.
    for (const auto& creative : inv.creatives) {
        for (const auto& [language, texts] : creative.texts) {
            // Covers each language the creative has, not just the required ones. With defaults for
            // "en" alone, a creative whose "ru" texts have no call-to-action fails at
            // "/callToAction/ru".
            if (texts.callToAction.empty() && !defaultCallToAction.count(language)) {
                Fail(file, "/callToAction/" + language,
                     "missing; \"" + creative.id + "\" has no call-to-action of its own");
            }
        }
    }
    return inv;
}

NativeAdInventory NativeAdInventory::LoadShipped(const std::string& assetsRoot) {
    std::vector<std::string> languages;
    for (const auto& name :
         engine::AssetFolderChildren((fs::path(assetsRoot) / "strings").string())) {
        const fs::path file(name);
        // The file name without its extension is the language code: "ru.json" requires "ru". Files
        // with other extensions are passed over.
        if (file.extension() == ".json") languages.push_back(file.stem().string());
    }
    // Sorted so that the first missing language reported does not depend on the order of the
    // folder listing.
    std::sort(languages.begin(), languages.end());
    return Load(assetsRoot, kNativeAdInventoryFile, languages);
}

// Gives one line at most, since loading stops at the first problem; further ones show up once that
// is mended.
std::vector<std::string> ValidateNativeAdInventory(const std::string& assetsRoot) {
    try {
        // Run for its checks alone; the inventory is dropped.
        NativeAdInventory::LoadShipped(assetsRoot);
    } catch (const std::exception& e) {
        return {e.what()};
    }
    return {};
}

}  // namespace platform
