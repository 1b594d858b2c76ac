/*
 * Builds the app's store links from authored settings and opens or shares them. AppReviewInstaller
 * passes the link service and the settings to AppReview::Configure, which puts them into one
 * process-wide LinkState; the link functions read them there and throw while they are unset. The
 * rating and more-mods links are built once and cached. ShareButton builds its text on each tap
 * and sends it through the Java bridge, or through the platform's share where Java is not
 * supported.
 */
#include "settings/store_links.h"

#include <cctype>
#include <utility>
#include <vector>

#include "common/injected.h"
#include "common/wiring.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

namespace app {

namespace {

// The link service is not owned and must outlive its use here, while the settings are shared. The
// optionals are caches, empty until first asked for.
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
    // Unsigned matters: isalnum is undefined for negative values, and c >> 4 must stay within 0 to
    // 15 to index kHex.
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // A space, 0x20, becomes %20: high half 2, low half 0. A multi-byte UTF-8 character is
            // escaped byte by byte.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string StoreLink(const std::string& path, const std::string& id) {
    return "https://" + Settings().StoreHost + path + "?id=" + EncodeQueryValue(id);
}

// Letters, digits, hyphens and dots pass. A scheme, port or path fails on its colon or slash;
// StoreLink adds the scheme itself.
bool IsBareHost(const std::string& host) {
    if (host.empty()) return false;
    for (unsigned char c : host) {
        if (!std::isalnum(c) && c != '-' && c != '.') return false;
    }
    return true;
}

// Java handles taken during one share, released when it ends however it ends.
class HandleScope {
  public:
    explicit HandleScope(platform::JavaBridge& bridge) : bridge_(bridge) {}
    HandleScope(const HandleScope&) = delete;
    HandleScope& operator=(const HandleScope&) = delete;
    ~HandleScope() {
        // Newest first within each list, and objects before classes.
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) Release(*it);
        for (auto it = classes_.rbegin(); it != classes_.rend(); ++it) Release(*it);
    }
    platform::JavaClassHandle Keep(platform::JavaClassHandle cls) {
        // A null handle is passed through but not recorded, so there is nothing to release for it.
        if (cls) classes_.push_back(cls);
        return cls;
    }
    platform::JavaObjectHandle Keep(platform::JavaObjectHandle object) {
        if (object) objects_.push_back(object);
        return object;
    }

  private:
    template <class H>
    void Release(H handle) {
        // This runs in the destructor, where an escaping exception would end the program. Logging
        // it also lets the remaining handles be released.
        try {
            bridge_.Release(handle);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Releasing a Java handle failed: ") + e.what());
        }
    }
    platform::JavaBridge& bridge_;
    std::vector<platform::JavaClassHandle> classes_;
    std::vector<platform::JavaObjectHandle> objects_;
};

}  // namespace

void StoreSettings::OnLoaded() {
    if (!IsBareHost(StoreHost)) {
        throw engine::ArgumentError("StoreHost must be a host name such as store.example.com");
    }
    if (ApplicationIdentifier.empty())
        throw engine::ArgumentError("ApplicationIdentifier is empty");
    if (DeveloperAccountId.empty()) throw engine::ArgumentError("DeveloperAccountId is empty");
}

void AppReview::Configure(platform::Links& links, std::shared_ptr<const StoreSettings> settings) {
    LinkState& state = State();
    state.links = &links;
    state.settings = std::move(settings);
    // Links cached under earlier settings are dropped and rebuilt on next use.
    state.appBundleUrl.reset();
    state.moreModsUrl.reset();
}

platform::Links& AppReview::Links() {
    auto* links = State().links;
    if (!links) throw engine::NullReferenceError("AppReview has no link service");
    return *links;
}

std::string AppReview::AppDetailsLink() {
    return StoreLink("/store/apps/details", Settings().ApplicationIdentifier);
}

// The reference points into the cache, which Configure resets, so it should not be kept.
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

void AppReview::RateByLink() {
    Links().OpenLink(AppBundleUrl());
}

void AppReview::OpenMoreMods() {
    Links().OpenLink(MoreModsUrl());
}

void AppReviewInstaller::InstallBindings(engine::Container& container) {
    // Checked at install time, so missing settings show up here and not at the first tap.
    if (!_storeSettings)
        throw engine::NullReferenceError("AppReviewInstaller has no store settings");
    AppReview::Configure(container.Resolve<platform::Links>(), _storeSettings);
}

void RateUsButton::OnCreate() {
    ButtonOf(*this, "RateUsButton").AddListener([] { AppReview::RateByLink(); });
}

void MoreModsButton::OnCreate() {
    ButtonOf(*this, "MoreModsButton").AddListener([] { AppReview::OpenMoreMods(); });
}

void ShareButton::Inject(engine::Container& container) {
    _javaBridge = &container.Resolve<platform::JavaBridge>();
    _links = &container.Resolve<platform::Links>();
}

void ShareButton::OnCreate() {
    ButtonOf(*this, "ShareButton").AddListener([this] { ShowBoxShareWith(); });
}

void ShareButton::ShowBoxShareWith() {
    const std::string text = AppReview::AppDetailsLink();
    try {
        // Just NotSupportedError leads to the fallback; other failures go on to the caller.
        ShareThroughJava(Injected(_javaBridge, "ShareButton"), text);
    } catch (const engine::NotSupportedError&) {
        // No Java runtime here: the platform's own share takes the text instead.
        Injected(_links, "ShareButton").ShareText(text);
    }
}

// The bridge has static entry points only: a constructor is the static "<init>", and an
// instance method takes its receiver as the first argument, as the native interface does.
void ShareButton::ShareThroughJava(platform::JavaBridge& bridge, const std::string& text) {
    using platform::JavaObjectHandle;
    // Declared before the first handle is taken, so those already kept are released even if a
    // later bridge call throws.
    HandleScope scope(bridge);
    const auto activityClass = scope.Keep(bridge.FindClass(kActivityClass));
    const auto activity = scope.Keep(bridge.GetStaticObjectField(activityClass, "currentActivity"));
    const auto intentClass = scope.Keep(bridge.FindClass(kIntentClass));
    const auto intent = scope.Keep(bridge.CallStatic(intentClass, "<init>", {}));
    // In Android these setters return the Intent itself, which arrives as another handle, so the
    // result is kept for release too.
    scope.Keep(bridge.CallStatic(intentClass, "setAction",
                                 {intent, std::string("android.intent.action.SEND")}));
    scope.Keep(bridge.CallStatic(intentClass, "setType", {intent, std::string("text/plain")}));
    scope.Keep(bridge.CallStatic(intentClass, "putExtra",
                                 {intent, std::string("android.intent.extra.TEXT"), text}));
    // No title: the null handle.
    const auto chooser =
        scope.Keep(bridge.CallStatic(intentClass, "createChooser", {intent, JavaObjectHandle{}}));
    scope.Keep(bridge.CallStatic(activityClass, "startActivity", {activity, chooser}));
}

}  // namespace app
