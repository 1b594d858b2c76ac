/*
 * Asks Java for one language tag and returns it as a list of at most one entry. A failed call and
 * an unnamed language both give an empty list; only the log tells them apart.
 */
#include "platform/java/java_system_locale.h"

#include <exception>

#include "engine/log.h"
#include "platform/java/java_app_calls.h"

namespace platform {

std::vector<std::string> JavaSystemLocale::PreferredLocales() const {
    std::string tag;
    try {
        tag = calls_.CallWithActivity("com.addoninstaller.SystemLocale", "of");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Cannot read the device's language: ") + e.what());
        return {};
    }
    // Java's tag for an unnamed language.
    if (tag.empty() || tag == "und") return {};
    return {tag};
}

}  // namespace platform
