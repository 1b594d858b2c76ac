/*
 * Tests and decodes the text of a request's location. Prefix, scheme and percent decoding work on
 * the string alone, while the check for .invalid hosts has libcurl parse the URL through the
 * functions Curl() gives. No state is kept between calls.
 */
#include "platform/web/request_location.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/web/curl_api.h"

namespace platform::detail {

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

bool HasScheme(const std::string& location) {
    auto colon = location.find("://");
    if (colon == std::string::npos || colon == 0) return false;
    return std::all_of(location.begin(), location.begin() + static_cast<long>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

std::string PercentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the string: in "a%2" the percent at index 1 fails 1 + 2 < 3
        // and is copied as it stands.
        if (s[i] == '%' && i + 2 < s.size() &&
            std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool IsInvalidHost(const std::string& url) {
    CURLU* parsed = Curl().url();
    if (!parsed) return false;
    bool invalid = false;
    char* host = nullptr;
    if (Curl().url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        Curl().url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
        std::string h = host;
        std::transform(h.begin(), h.end(), h.begin(), ::tolower);
        while (!h.empty() && h.back() == '.') h.pop_back();
        // The suffix is 8 characters long, so the size test demands a label before it: "a.invalid"
        // passes with 9, a bare ".invalid" does not.
        invalid = h == "invalid" || (h.size() > 8 && h.ends_with(".invalid"));
    }
    Curl().free(host);
    Curl().url_cleanup(parsed);
    return invalid;
}

}  // namespace platform::detail
