#pragma once

#include <string>

#include "engine/scene.h"
#include "platform/java/java_bridge.h"
#include "platform/links.h"
#include "platform/toast_notice.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Offers this app's store link to the system's share sheet; where there is no Java runtime
// (the desktop) the link goes to the platform's own share (the clipboard).
class ShareButton : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void ShowBoxShareWith();
    // The toast (table "Toasts") that says what became of the platform's share.
    static const char* ShareToastKey(platform::LinkOutcome outcome);

    static constexpr const char* kActivityClass = "com.addoninstaller.AppActivity";
    static constexpr const char* kIntentClass = "android.content.Intent";

  private:
    void ShareThroughJava(platform::JavaBridge& bridge, const std::string& text);

    platform::JavaBridge* _javaBridge = nullptr;
    platform::Links* _links = nullptr;
    platform::ToastNotice _toast;
};

}  // namespace app
