/*
 * Forms two store links and opens them through a link service, all from one static state.
 * Configure has to come first, since without settings or a link service the accessors throw
 * NullReferenceError. RateByLink and OpenMoreMods hand a cached link to the service, and
 * StoreLinkToastKey turns the outcome they return into a toast key.
 */
#include "settings/app_review.h"

#include <cctype>
#include <optional>
#include <utility>

#include "engine/errors.h"

namespace app {

namespace {

// The link service is borrowed and must outlive its use here, while the settings are shared. An
// empty optional means that link has not been formed yet.
struct LinkState {
    platform::Links* links = nullptr;
    std::shared_ptr<const StoreSettings> settings;
    std::optional<std::string> appBundleUrl;
    std::optional<std::string> moreModsUrl;
};

LinkState& State() {
    static LinkState state;
    return state;
}

const StoreSettings& Settings() {
    const auto& settings = State().settings;
    if (!settings) throw engine::NullReferenceError("AppReview has no store settings");
    return *settings;
}

// Query values are percent-encoded so authored text cannot change the link's shape.
std::string EncodeQueryValue(const std::string& value) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Reading bytes as unsigned keeps isalnum's argument valid and both hex indexes within 0 to
    // 15: byte 0xC3 becomes "%C3".
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Only the id is encoded; host and path go in as they are.
std::string StoreLink(const std::string& path, const std::string& id) {
    return "https://" + Settings().StoreHost + path + "?id=" + EncodeQueryValue(id);
}

}  // namespace

void AppReview::Configure(platform::Links& links, std::shared_ptr<const StoreSettings> settings) {
    LinkState& state = State();
    state.links = &links;
    state.settings = std::move(settings);
    state.appBundleUrl.reset();
    state.moreModsUrl.reset();
}

void AppReview::Reset() {
    State() = LinkState{};
}

platform::Links& AppReview::Links() {
    auto* links = State().links;
    if (!links) throw engine::NullReferenceError("AppReview has no link service");
    return *links;
}

std::string AppReview::AppDetailsLink() {
    return StoreLink("/store/apps/details", Settings().ApplicationIdentifier);
}

// The reference points into the shared state, so it holds only until the next Configure or Reset.
// If the settings are missing, nothing is cached and a later call tries again.
const std::string& AppReview::AppBundleUrl() {
    auto& url = State().appBundleUrl;
    if (!url) url = AppDetailsLink();
    return *url;
}

const std::string& AppReview::MoreModsUrl() {
    auto& url = State().moreModsUrl;
    if (!url) url = StoreLink("/store/apps/dev", Settings().DeveloperAccountId);
    return *url;
}

platform::LinkOutcome AppReview::RateByLink() {
    return Links().OpenLink(AppBundleUrl());
}

platform::LinkOutcome AppReview::OpenMoreMods() {
    return Links().OpenLink(MoreModsUrl());
}

const char* AppReview::StoreLinkToastKey(platform::LinkOutcome outcome) {
    switch (outcome) {
        case platform::LinkOutcome::Opened:
        case platform::LinkOutcome::Copied:
            return "StorePageOpening";
        case platform::LinkOutcome::NoHandler:
            return "NoLinkHandler";
        case platform::LinkOutcome::Failed:
            break;
    }
    // Failed ends here, and so would a value outside the enumeration.
    return "StorePageFailed";
}

}  // namespace app
