#include "platform/java/java_links.h"

#include <exception>

#include "engine/log.h"
#include "platform/java/java_app_calls.h"

namespace platform {

namespace {

constexpr const char* kLinkOpener = "com.addoninstaller.LinkOpener";

}  // namespace

void JavaLinks::OpenLink(const std::string& url) {
    try {
        calls_.CallWithActivity(kLinkOpener, "openLink", {url});
        engine::Log::Info("Opening link " + url);
    } catch (const std::exception& e) {
        engine::Log::Error("Cannot open link '" + url + "': " + e.what());
    }
}

void JavaLinks::ShareText(const std::string& text) {
    try {
        calls_.CallWithActivity(kLinkOpener, "shareText", {text});
        engine::Log::Info("Share: " + text);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Cannot share the text: ") + e.what());
    }
}

}  // namespace platform
