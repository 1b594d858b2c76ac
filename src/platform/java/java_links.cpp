#include "platform/java/java_links.h"

#include <exception>

#include "engine/log.h"
#include "platform/java/java_app_calls.h"

namespace platform {

namespace {

constexpr const char* kLinkOpener = "com.addoninstaller.LinkOpener";

// No activity takes the intent: nothing on the device opens it.
LinkOutcome FailureOutcome(const std::exception& e) {
    const std::string what = e.what();
    return what.find("android.content.ActivityNotFoundException") != std::string::npos
               ? LinkOutcome::NoHandler
               : LinkOutcome::Failed;
}

}  // namespace

LinkOutcome JavaLinks::OpenLink(const std::string& url) {
    try {
        calls_.CallWithActivity(kLinkOpener, "openLink", {url});
        engine::Log::Info("Opening link " + url);
        return LinkOutcome::Opened;
    } catch (const std::exception& e) {
        engine::Log::Error("Cannot open link '" + url + "': " + e.what());
        return FailureOutcome(e);
    }
}

LinkOutcome JavaLinks::ShareText(const std::string& text) {
    try {
        calls_.CallWithActivity(kLinkOpener, "shareText", {text});
        engine::Log::Info("Share: " + text);
        return LinkOutcome::Opened;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Cannot share the text: ") + e.what());
        return FailureOutcome(e);
    }
}

}  // namespace platform
