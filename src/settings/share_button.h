#pragma once

#include <string>

#include "engine/scene.h"
#include "platform/java/java_bridge.h"
#include "platform/links.h"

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

    static constexpr const char* kActivityClass = "com.addoninstaller.AppActivity";
    static constexpr const char* kIntentClass = "android.content.Intent";

  private:
    void ShareThroughJava(platform::JavaBridge& bridge, const std::string& text);

    platform::JavaBridge* _javaBridge = nullptr;
    platform::Links* _links = nullptr;
};

}  // namespace app
