#include "catalogue/site_catalogue.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "catalogue/addon_data.h"
#include "engine/errors.h"
#include "engine/json_read.h"
#include "engine/type_registry.h"

namespace app {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "127.0.0.1" and the rest of 127.0.0.0/8, written as four decimal numbers.
bool IsLoopbackV4(const std::string& host) {
    int parts = 0;
    std::size_t at = 0;
    while (at <= host.size()) {
        const std::size_t end = std::min(host.find('.', at), host.size());
        const std::string part = host.substr(at, end - at);
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(part) > 255 || (parts == 0 && part != "127")) {
            return false;
        }
        ++parts;
        at = end + 1;
    }
    return parts == 4;
}

[[noreturn]] void Fail(const std::string& file, const std::string& pointer,
                       const std::string& problem) {
    throw engine::TemplateError(file + ": " + pointer + ": " + problem);
}

nlohmann::json Read(std::string_view text, const std::string& file) {
    engine::JsonReadOptions options;
    options.refuseDuplicateKeys = true;
    try {
        return engine::ReadJsonText(text, options);
    } catch (const engine::JsonReadError& e) {
        Fail(file, e.Pointer(), e.what());
    }
}

// Why an entry of a site catalogue cannot be used: the field below the entry and the problem.
struct Problem {
    std::string field;
    std::string text;
};

// `field`, or with an `index` its element: the pointer is made only for a problem.
std::optional<Problem> CheckImageField(const nlohmann::json& value, const char* field,
                                       std::optional<std::size_t> index = std::nullopt) {
    const auto pointer = [&] {
        return index ? std::string(field) + "/" + std::to_string(*index) : std::string(field);
    };
    if (!value.is_string()) return Problem{pointer(), "expected an image path on the site"};
    if (auto p = SitePathProblem(value.get_ref<const std::string&>()); !p.empty())
        return Problem{pointer(), p};
    return std::nullopt;
}

std::optional<Problem> CheckEntry(const nlohmann::json& entry) {
    if (!entry.is_object()) return Problem{"", "expected an entry object"};
    auto key = entry.find("Key");
    if (key == entry.end() || !key->is_string() || key->get_ref<const std::string&>().empty()) {
        return Problem{"/Key", "expected a non-empty text"};
    }
    auto fileKey = entry.find("FileKey");
    if (fileKey == entry.end() || !fileKey->is_string()) {
        return Problem{"/FileKey", "expected a text"};
    }
    const std::string& file = fileKey->get_ref<const std::string&>();
    // A site path is also a good file key (plain letters, no empty, "." or ".." component),
    // so the file key's own check only names the problem of a path refused.
    if (auto p = SitePathProblem(file); !p.empty()) {
        if (auto own = FileKeyProblem(file); !own.empty()) return Problem{"/FileKey", own};
        return Problem{"/FileKey", p};
    }
    if (file.rfind(std::string(kSiteAddonFolder) + "/", 0) != 0) {
        return Problem{"/FileKey",
                       "not inside the add-on folder '" + std::string(kSiteAddonFolder) + "/'"};
    }
    auto icon = entry.find("Icon");
    if (icon == entry.end()) return Problem{"/Icon", "no icon"};
    if (auto p = CheckImageField(*icon, "/Icon")) return p;
    if (auto shots = entry.find("Screenshots"); shots != entry.end()) {
        if (!shots->is_array()) return Problem{"/Screenshots", "expected a list of image paths"};
        for (std::size_t i = 0; i < shots->size(); ++i) {
            if (auto p = CheckImageField((*shots)[i], "/Screenshots", i)) return p;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string SiteStringsFile(const std::string& localeCode) {
    return "strings/" + localeCode + ".json";
}

std::string CatalogueUrlProblem(const std::string& url) {
    for (const char c : url) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            return "the address holds a space or a control character";
        }
    }
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return "not an http(s) address";
    const std::string scheme = Lower(url.substr(0, schemeEnd));
    if (scheme != "https" && scheme != "http") {
        return "the scheme '" + scheme + "' is not https (or http to this machine)";
    }
    const std::string rest = url.substr(schemeEnd + 3);
    if (rest.find_first_of("?#") != std::string::npos)
        return "a site address has no query or fragment";
    const std::string authority = rest.substr(0, rest.find('/'));
    if (authority.find('@') != std::string::npos) return "a site address names no user";
    std::string host = authority;
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string::npos) return "unclosed '[' in the host";
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    const std::string after = authority.substr(host.size());
    host = Lower(host);
    if (host.empty() || host == "[]") return "no host";
    if (!after.empty()) {
        const std::string port = after.substr(1);
        if (after.front() != ':' || port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(port) > 65535) {
            return "malformed port in '" + authority + "'";
        }
    }
    if (scheme == "http" && host != "localhost" && host != "[::1]" && !IsLoopbackV4(host)) {
        return "plain http is only for this machine (127.0.0.0/8, ::1, localhost); use https";
    }
    return {};
}

std::string SiteBaseUrl(const std::string& url) {
    std::string base = url;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/";
}

std::string SitePathProblem(const std::string& path) {
    if (path.empty()) return "empty path";
    if (path.size() > 512) return "the path is longer than 512 characters";
    for (const char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '/';
        if (!plain)
            return "the path '" + path + "' holds a character other than A-Z a-z 0-9 - _ . /";
    }
    const std::string_view whole = path;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view part = whole.substr(at, end - at);
        if (part.empty()) return "the path '" + path + "' has an empty component";
        if (part == "." || part == "..")
            return "the path '" + path + "' holds '" + std::string(part) + "'";
        at = end + 1;
    }
    return {};
}

SiteCatalogueDocument CheckSiteCatalogue(std::string_view text, const std::string& file) {
    nlohmann::json doc = Read(text, file);
    if (!doc.is_object()) Fail(file, "", "expected a catalogue object");
    auto addons = doc.find("Addons");
    if (addons == doc.end() || !addons->is_array()) Fail(file, "/Addons", "expected a list");

    // Only the fields the app reads: a newer site may carry more.
    std::unordered_set<std::string> known;
    for (const auto& f : engine::detail::RecordFields<AddonData>().Fields()) known.insert(f.name);

    SiteCatalogueDocument out;
    out.addons.get_ref<nlohmann::json::array_t&>().reserve(addons->size());
    std::unordered_set<std::string> named;
    for (std::size_t i = 0; i < addons->size(); ++i) {
        nlohmann::json& entry = (*addons)[i];
        if (auto problem = CheckEntry(entry)) {
            std::string line = file + ": /Addons/" + std::to_string(i) + problem->field;
            if (entry.is_object() && entry.contains("Key") && entry["Key"].is_string()) {
                line += " (entry '" + entry["Key"].get<std::string>() + "')";
            }
            out.skipped.push_back(line + ": " + problem->text);
            continue;
        }
        nlohmann::json kept = nlohmann::json::object();
        auto& fields = kept.get_ref<nlohmann::json::object_t&>();
        for (auto& [name, value] : entry.get_ref<nlohmann::json::object_t&>()) {
            // Moved: the document is read once and dropped.
            if (known.contains(name)) fields.emplace_hint(fields.end(), name, std::move(value));
        }
        auto note = [&](const std::string& image) {
            if (named.insert(image).second) out.images.push_back(image);
        };
        note(kept["Icon"].get_ref<const std::string&>());
        if (kept.contains("Screenshots")) {
            for (const auto& s : kept["Screenshots"]) note(s.get_ref<const std::string&>());
        }
        out.addons.push_back(std::move(kept));
    }
    return out;
}

std::map<std::string, std::string> CheckSiteStrings(std::string_view text,
                                                    const std::string& file) {
    const nlohmann::json doc = Read(text, file);
    if (!doc.is_object()) Fail(file, "", "expected an object of string tables");
    std::map<std::string, std::string> out;
    auto table = doc.find(kAddonDataTable);
    if (table == doc.end()) return out;
    const std::string pointer = std::string("/") + kAddonDataTable;
    if (!table->is_object()) Fail(file, pointer, "expected an object of texts");
    for (auto it = table->begin(); it != table->end(); ++it) {
        if (!it->is_string()) Fail(file, pointer + "/" + it.key(), "expected a text");
        out[it.key()] = it->get<std::string>();
    }
    return out;
}

}  // namespace app
