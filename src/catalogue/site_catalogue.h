#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

// What a site may send, at most. A bigger answer is refused unread.
inline constexpr std::int64_t kMaxSiteCatalogueBytes = 16 << 20;
inline constexpr std::int64_t kMaxSiteSignatureBytes = 4 << 10;
inline constexpr std::int64_t kMaxSiteStringsBytes = 4 << 20;
inline constexpr std::int64_t kMaxSiteImageBytes = 8 << 20;

// The settings store's key naming a catalogue site (the command line's --catalogue-url wins).
inline constexpr const char* kCatalogueUrlSetting = "CatalogueUrl";
// Where a site's add-on files lie, on the site and once installed.
inline constexpr const char* kSiteAddonFolder = "addons";
// The site's files, relative to its base URL.
inline constexpr const char* kSiteCatalogueFile = "catalogue.json";
inline constexpr const char* kSiteSignatureSuffix = ".minisig";
// "strings/<locale>.json"
std::string SiteStringsFile(const std::string& localeCode);

// Empty when `url` may name a catalogue site: https, or http to a loopback address
// (127.0.0.0/8, ::1, localhost), with a host and no user, query or fragment; else why not.
std::string CatalogueUrlProblem(const std::string& url);
// The url with exactly one '/' at its end, so a relative path can follow.
std::string SiteBaseUrl(const std::string& url);

// Empty when `path` is a plain relative file path a site may name (letters, digits and
// "-_./" only; no "." or ".." component, no empty one), else why not.
std::string SitePathProblem(const std::string& path);

// A catalogue as a site sent it, checked before anything of it is fetched or stored.
struct SiteCatalogueDocument {
    // The entries kept, with the fields the app knows (others are dropped).
    nlohmann::json addons = nlohmann::json::array();
    // Every image path the kept entries name, once each, in order.
    std::vector<std::string> images;
    // One line per entry left out: "<file>: /Addons/<i>/<field> (entry '<Key>'): <problem>".
    std::vector<std::string> skipped;
};

// Reads `text` as authored data is read (no duplicate keys, bounded depth): an object with an
// "Addons" list; each entry an object whose Key is a text, whose FileKey lies in the add-on
// folder and whose Icon and Screenshots are site paths. Fields not known to the app are
// ignored. engine::TemplateError naming `file` when the document is unusable.
SiteCatalogueDocument CheckSiteCatalogue(std::string_view text, const std::string& file);

// Reads a site's string table of one locale: the add-on names and descriptions only
// (table "AddonDataTable", texts), as key -> text. engine::TemplateError naming `file`.
std::map<std::string, std::string> CheckSiteStrings(std::string_view text, const std::string& file);

}  // namespace app
