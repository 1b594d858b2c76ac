/*
 * Passes links and texts to one Java class through CallWithActivity and turns exceptions into
 * Failed, so callers need no handler for them. The text Java answers is ignored.
 */
#include "platform/java/java_links.h"

#include <exception>

#include "engine/log.h"
#include "platform/java/java_app_calls.h"

namespace platform {

namespace {

constexpr const char* kLinkOpener = "com.addoninstaller.LinkOpener";

}  // namespace

LinkOutcome JavaLinks::OpenLink(const std::string& url) {
    try {
        calls_.CallWithActivity(kLinkOpener, "openLink", {url});
        engine::Log::Info("Opening link " + url);
        // Reached whenever the call did not throw; it does not show that a page was displayed.
        return LinkOutcome::Opened;
    } catch (const std::exception& e) {
        engine::Log::Error("Cannot open link '" + url + "': " + e.what());
        return LinkOutcome::Failed;
    }
}

LinkOutcome JavaLinks::ShareText(const std::string& text) {
    try {
        calls_.CallWithActivity(kLinkOpener, "shareText", {text});
        engine::Log::Info("Share: " + text);
        return LinkOutcome::Opened;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Cannot share the text: ") + e.what());
        return LinkOutcome::Failed;
    }
}

}  // namespace platform
