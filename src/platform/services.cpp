/*
 * Supplies the code that implementations of the platform interfaces share: names for network
 * states, exception reports, and the listeners and overlay of Localization. Locale listeners live
 * in a numbered list that RaiseLocaleChanged copies before calling them. Nothing here takes a
 * lock.
 */
#include <algorithm>
#include <utility>

#include "engine/errors.h"
#include "platform/analytics.h"
#include "platform/localization.h"
#include "platform/reachability.h"

namespace platform {

const char* NetworkReachabilityName(NetworkReachability value) {
    switch (value) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ViaCarrier:
            return "ViaCarrier";
        case NetworkReachability::ViaLocalNetwork:
            return "ViaLocalNetwork";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "?";
}

void Analytics::ReportUnhandledException(const std::exception& error) {
    ReportUnhandledException(engine::DescribeError(error), "");
}

void Analytics::ReportUnhandledException(std::exception_ptr error) {
    ReportUnhandledException(engine::DescribeError(std::move(error)), "");
}

std::uint64_t Localization::AddLocaleChangedListener(LocaleChangedHandler handler) {
    // Numbers are not reused, so removing a listener twice cannot hit a later one.
    auto id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(handler));
    return id;
}

void Localization::RemoveLocaleChangedListener(std::uint64_t id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

std::optional<Locale> Localization::FindLocale(const std::string& code) const {
    for (const auto& l : AvailableLocales()) {
        // Exact and case-sensitive: "pt" does not find "pt-BR".
        if (l.code == code) return l;
    }
    return std::nullopt;
}

// The pointer leads into overlay_, so it must not be kept across a SetOverlay.
const std::string* Localization::OverlayEntry(const std::string& localeCode,
                                              const std::string& table,
                                              const std::string& key) const {
    auto locale = overlay_.find(localeCode);
    if (locale == overlay_.end()) return nullptr;
    auto t = locale->second.find(table);
    if (t == locale->second.end()) return nullptr;
    auto entry = t->second.find(key);
    return entry == t->second.end() ? nullptr : &entry->second;
}

std::string Localization::MissingTranslation(const std::string& table, const std::string& key) {
    return "No translation found for '" + key + "' in " + table;
}

void Localization::RaiseLocaleChanged(const Locale& locale) {
    // A snapshot: a handler may add or remove listeners.
    auto snapshot = listeners_;
    // A listener removed during the round is still called in it, and one added waits for the next.
    // Calling an empty handler would throw, hence the test.
    for (auto& [id, handler] : snapshot) {
        if (handler) handler(locale);
    }
}

}  // namespace platform
