#include "settings/share_button.h"

#include <exception>
#include <vector>

#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "settings/app_review.h"

namespace app {

namespace {

// Java handles taken during one share, released when it ends however it ends.
class HandleScope {
  public:
    explicit HandleScope(platform::JavaBridge& bridge) : bridge_(bridge) {}
    HandleScope(const HandleScope&) = delete;
    HandleScope& operator=(const HandleScope&) = delete;
    ~HandleScope() {
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) Release(*it);
        for (auto it = classes_.rbegin(); it != classes_.rend(); ++it) Release(*it);
    }
    platform::JavaClassHandle Keep(platform::JavaClassHandle cls) {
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

void ShareButton::Inject(engine::Container& container) {
    _javaBridge = &container.Resolve<platform::JavaBridge>();
    _links = &container.Resolve<platform::Links>();
    _toast = platform::ToastNotice(container);
}

void ShareButton::OnCreate() {
    ButtonOf(*this, "ShareButton").AddListener([this] { ShowBoxShareWith(); });
}

void ShareButton::ShowBoxShareWith() {
    const std::string text = AppReview::AppDetailsLink();
    try {
        ShareThroughJava(Injected(_javaBridge, "ShareButton"), text);
    } catch (const engine::NotSupportedError&) {
        // No Java runtime here: the platform's own share takes the text instead. The share
        // sheet speaks for itself; the clipboard needs saying.
        _toast.Show(ShareToastKey(Injected(_links, "ShareButton").ShareText(text)));
    }
}

const char* ShareButton::ShareToastKey(platform::LinkOutcome outcome) {
    switch (outcome) {
        case platform::LinkOutcome::Copied:
            return "LinkCopied";
        case platform::LinkOutcome::Opened:
            return "ShareOpened";
        case platform::LinkOutcome::NoHandler:
        case platform::LinkOutcome::Failed:
            break;
    }
    return "ShareFailed";
}

// The bridge has static entry points only: a constructor is the static "<init>", and an
// instance method takes its receiver as the first argument, as the native interface does.
void ShareButton::ShareThroughJava(platform::JavaBridge& bridge, const std::string& text) {
    using platform::JavaObjectHandle;
    HandleScope scope(bridge);
    const auto activityClass = scope.Keep(bridge.FindClass(kActivityClass));
    const auto activity = scope.Keep(bridge.GetStaticObjectField(activityClass, "currentActivity"));
    const auto intentClass = scope.Keep(bridge.FindClass(kIntentClass));
    const auto intent = scope.Keep(bridge.CallStatic(intentClass, "<init>", {}));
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
